// The object view base: binding to the core object, the frame-to-core rule, zoom, origin and rotation.
#include "app/canvas/TUKObjectView.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukUIAlert.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKSelectGridFrameView.h"
#include "app/canvas/TUKUndoManager.h"
#include "app/canvas/text/AttributedDatabase.h"
#include "core/label/CommonProperty.h"
#include "core/label/Label.h"
#include "core/label/LabelObject.h"

#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <typeinfo>

// Keeps a view's frame in step with the position and size of its core object, and gives the object
// views their common drawing, handles, undo and repainting. setFrame writes the frame to the core
// at the current zoom; setZoomScale and setOrigin go the other way and rebuild the frame from the
// core. Undoable changes such as doRotate and doChangeFrame first record a call to themselves with
// the old value, so undoing takes the same path as doing. Undo manager, page area and canvas
// widget come from the root group; without one, changes still apply but are neither recorded nor
// repainted.
TUKObjectView::TUKObjectView(LabelObject* object)
    : TUKObjectView(QRectF())
{
    bindObject(object);
    if (mCommonProperty != nullptr && mObject != nullptr) {
        // Read at scale 1 and stored directly instead of through setFrame, so building a view
        // writes nothing back to the core.
        const tagTUKSize size = mObject->getSize(1.0f);
        mFrame = QRectF(mCommonProperty->getPositionX(1.0f), mCommonProperty->getPositionY(1.0f), size.width,
            size.height);
        mOriginalFrame = mFrame;
    }
}

TUKObjectView::TUKObjectView(const QRectF& frame)
    : mFrame(frame)
    , mOriginalFrame(frame)
    , mGridView(std::make_unique<TUKSelectGridFrameView>(QRectF()))
{
}

TUKObjectView::~TUKObjectView()
{
    // Recorded calls name this view; they must not outlive it.
    if (mRegisteredWith != nullptr)
        mRegisteredWith->removeAllActionsWithTarget(this);
    releaseObject();
}

void TUKObjectView::bindObject(LabelObject* object)
{
    if (object == nullptr)
        return;
    // Retained before the old object is released, so binding the same object again cannot drop its
    // last reference in between. A null object leaves the present binding alone.
    object->Retain();
    releaseObject();
    mObject = object;
    mCommonProperty = object->getProperty();
}

void TUKObjectView::releaseObject()
{
    LabelObject* object = mObject;
    // Both members are cleared before Release, so nothing that runs during it can reach the object
    // through this view.
    mObject = nullptr;
    mCommonProperty = nullptr;
    if (object != nullptr)
        object->Release();
}

int TUKObjectView::objectType() const
{
    return mObject != nullptr ? mObject->getType() : 0;
}

tagTUKObjectID TUKObjectView::objectID() const
{
    return mObject != nullptr ? mObject->getObjectID() : tagTUKObjectID{};
}

QPointF TUKObjectView::corePosition(double scale) const
{
    if (mCommonProperty == nullptr)
        return {};
    const float s = static_cast<float>(scale);
    return {mCommonProperty->getPositionX(s), mCommonProperty->getPositionY(s)};
}

QSizeF TUKObjectView::coreSize(double scale) const
{
    if (mObject == nullptr)
        return {};
    const tagTUKSize size = mObject->getSize(static_cast<float>(scale));
    return {size.width, size.height};
}

void TUKObjectView::setFrame(const QRectF& rect)
{
    mFrame = rect;
    if (mCommonProperty != nullptr && mObject != nullptr) {
        // The core takes positions relative to the area, with the zoom passed along so that it can
        // tell their scale.
        const QPointF p = convertLocalAreaPoint(rect.topLeft());
        const float zoom = static_cast<float>(mZoomScale);
        mCommonProperty->setPositionX(static_cast<float>(p.x()), zoom);
        mCommonProperty->setPositionY(static_cast<float>(p.y()), zoom);
        mObject->setSize(tagTUKSize{static_cast<float>(rect.width()), static_cast<float>(rect.height())}, zoom);
    }
    const int r = rotated();
    // The unrotated frame has its sides swapped back after a quarter turn: a 20 by 60 frame at 90
    // degrees gives 60 by 20. Its top left stays that of the frame.
    mOriginalFrame = (r == 90 || r == 270) ? QRectF(rect.x(), rect.y(), rect.height(), rect.width()) : rect;
    didSetFrame();
}

void TUKObjectView::setZoomScale(double scale)
{
    // Set before setFrame, which passes mZoomScale to the core together with values read at the
    // new scale; with the old zoom they would be stored at the wrong size.
    mZoomScale = scale;
    setFrame(QRectF(convertGlobalAreaPoint(corePosition(scale)), coreSize(scale)));
    doUpdate();
}

void TUKObjectView::setOrigin(const QPointF& origin, bool isAutoLayout)
{
    mOrigin = origin;
    // Without automatic layout only the origin is stored, and the frame stays where it was until
    // something sets it again.
    if (isAutoLayout)
        setFrame(QRectF(convertGlobalAreaPoint(corePosition(mZoomScale)), mFrame.size()));
}

void TUKObjectView::doUpdateFrame()
{
    // Read before the turn, because doRotate lays the frame out around its centre and setFrame
    // then writes a new core position.
    const QPointF p = convertGlobalAreaPoint(corePosition(mZoomScale));
    doRotate(rotated());
    setFrame(QRectF(p, mFrame.size()));
}

void TUKObjectView::doRotate(int degrees)
{
    const int old = rotated();
    registerUndo([this, old] { doRotate(old); });
    // The angle goes in before setFrame, which reads it to decide whether the sides of the
    // unrotated frame are swapped.
    setRotatedPropatyOnly(degrees);
    const QRectF f = mFrame;
    const QRectF o = mOriginalFrame;
    const QPointF c = f.center();
    QRectF turned;
    // The size comes from the unrotated frame and the centre from the present one, so repeated
    // turns do not swap sides by mistake. An original of 60 by 20 centred on (100, 50) becomes 20
    // by 60 at (90, 20) for 90 degrees.
    if (degrees == 90 || degrees == 270)
        turned = QRectF(c.x() - o.height() / 2, c.y() - o.width() / 2, o.height(), o.width());
    else
        turned = QRectF(c.x() - o.width() / 2, c.y() - o.height() / 2, o.width(), o.height());
    setFrame(turned);
    doUpdate();
}

void TUKObjectView::setRotatedPropatyOnly(int degrees)
{
    if (mCommonProperty != nullptr)
        mCommonProperty->setObjectRotate(static_cast<OBJECTROTATE>(degrees));
}

int TUKObjectView::rotated() const
{
    return mCommonProperty != nullptr ? static_cast<int>(mCommonProperty->getObjectRotate()) : 0;
}

// Maps content laid out in the unrotated frame into the turned one; each shift brings the result
// back to start at (0, 0). With y down, 90 turns counterclockwise: for an original of 40 by 10,
// (0, 0) goes to (0, 40) and (40, 0) to (0, 0). 270 turns clockwise and sends (0, 0) to (10, 0).
QTransform TUKObjectView::contentTransform() const
{
    const double ow = mOriginalFrame.width();
    const double oh = mOriginalFrame.height();
    switch (rotated()) {
    case 90:
        return QTransform(0, -1, 1, 0, 0, ow);
    case 180:
        return QTransform(-1, 0, 0, -1, ow, oh);
    case 270:
        return QTransform(0, 1, -1, 0, oh, 0);
    default:
        return {};
    }
}

bool TUKObjectView::isDefaultText() const
{
    Label* label = TukLabelDocument::currentLabel();
    return label != nullptr && mObject != nullptr && label->getDefaultTextID() == mObject->getObjectID();
}

bool TUKObjectView::isEditTextActived() const
{
    return mRootGroup != nullptr && mRootGroup->activedTextObject() != nullptr;
}

bool TUKObjectView::isCreateMode() const
{
    return mRootGroup != nullptr && mRootGroup->isCreateMode();
}

bool TUKObjectView::isPasteBoard()
{
    return TukComFunc::pasteboardHasContent();
}

TUKUndoManager* TUKObjectView::undoManager() const
{
    return mRootGroup != nullptr ? mRootGroup->rootUndoManager() : nullptr;
}

void TUKObjectView::registerUndo(std::function<void()> fn) const
{
    if (TUKUndoManager* manager = undoManager()) {
        // Kept for the destructor, which takes the recorded calls out of this manager without
        // having to ask the root group.
        mRegisteredWith = manager;
        manager->registerUndo(this, std::move(fn));
    }
}

QByteArray TUKObjectView::doSerialize() const
{
    if (mObject == nullptr)
        return {};
    unsigned long size = 0;
    void* none = nullptr;
    // The first pass has no buffer and only obtains the size; the second fills the bytes. A
    // failure in either pass, a size of 0 or one above INT32_MAX gives an empty array.
    if (mObject->serialize(none, size) != TUK_OK || size == 0 || size > static_cast<unsigned long>(INT32_MAX))
        return {};
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    void* buffer = bytes.data();
    if (mObject->serialize(buffer, size) != TUK_OK)
        return {};
    return bytes;
}

QString TUKObjectView::description() const
{
    return QStringLiteral("<%1 kind %2>\nframe (%3, %4, %5, %6)")
        .arg(QLatin1String(typeid(*this).name()))
        .arg(objectType())
        .arg(mFrame.x())
        .arg(mFrame.y())
        .arg(mFrame.width())
        .arg(mFrame.height());
}

void TUKObjectView::paint(QPainter&, TukDrawTarget)
{
}

// Compared as floats, with a difference under 1 counting as the same place: 10 and 10.5 match, 10
// and 11 do not.
bool TUKObjectView::samePlace(double a, double b)
{
    return std::fabs(static_cast<float>(a) - static_cast<float>(b)) < 1.0f;
}

bool TUKObjectView::outlinesShown()
{
    const TukAppServices* app = TukAppServices::instance();
    // Outlines are shown when there are no application services to ask.
    return app == nullptr || app->mShowOutline();
}

namespace {

void frameBoundsGrey(QPainter& painter, const QSizeF& size)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(128, 128, 128), 1.0));
    // Inside the bounds, as the frame of a view is drawn.
    painter.drawRect(QRectF(0.5, 0.5, std::max(0.0, size.width() - 1), std::max(0.0, size.height() - 1)));
    painter.restore();
}

} // namespace

QPen tukDashedPen(const QColor& color, double width, const QList<double>& dashInPoints, double offsetInPoints)
{
    QPen pen(color, width);
    // Flat caps keep the gaps open; Qt's default square cap would lengthen each dash by half a
    // width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    // Qt measures dashes and offset in pen widths, so the lengths are divided by the width: {2, 2}
    // at width 0.5 becomes {4, 4}. A width of 0 leaves the pen solid and avoids the division.
    if (!dashInPoints.isEmpty() && width > 0) {
        QList<qreal> pattern;
        for (double d : dashInPoints)
            pattern.append(d / width);
        pen.setDashPattern(pattern);
        pen.setDashOffset(offsetInPoints / width);
    }
    return pen;
}

void TUKObjectView::clipToShownArea(QPainter& painter, const QRectF& page) const
{
    // A clip that cannot cut anything is left out: a PDF page writes every clip path again with each later state.
    const bool boxed = objectType() != OBJECTTYPE_GROUP && !isLineObject();
    // The page arrives in the view's own coordinates, so the box starts at (0, 0). Groups and
    // lines are limited by the page alone; a line's stroke reaches past the box its ends span.
    const QRectF box(QPointF(0, 0), mFrame.size());
    if (!boxed || !page.contains(box))
        painter.setClipRect(page, Qt::IntersectClip);
    if (boxed && !clipsOwnDrawing())
        painter.setClipRect(box, Qt::IntersectClip);
}

// Tells whether clipToShownArea sets any clip for this page. It repeats that method's conditions,
// so the two must change together.
bool TUKObjectView::clipsToShownArea(const QRectF& page) const
{
    const bool boxed = objectType() != OBJECTTYPE_GROUP && !isLineObject();
    return !boxed || !page.contains(QRectF(QPointF(0, 0), mFrame.size())) || !clipsOwnDrawing();
}

void TUKObjectView::drawRect(QPainter& painter)
{
    // The saved state is restored before the outline is drawn, so neither the clip nor any pen or
    // transform left by paint affects it.
    painter.save();
    if (mRootGroup != nullptr)
        clipToShownArea(painter, mRootGroup->pageAreaBounds().translated(-mFrame.topLeft()));
    paint(painter, TukDrawTarget::Screen);
    painter.restore();
    if (mRootGroup != nullptr && mRootGroup->isPrinting())
        return;
    if (!mViewSelected && outlinesShown() && !mIsGrouped && mDrawFrameStyle != 2)
        drawOutlineFrame(painter);
}

void TUKObjectView::drawOutlineFrame(QPainter& painter)
{
    frameBoundsGrey(painter, mFrame.size());
}

void TUKObjectView::drawSelectOutlineFrame(QPainter& painter)
{
    // An unselected view gets at most the grey outline, under the same conditions as in drawRect.
    if (!viewSelected()) {
        if (outlinesShown() && !mIsGrouped && mDrawFrameStyle != 2)
            frameBoundsGrey(painter, mFrame.size());
        return;
    }
    settingAllowArea();
    painter.save();
    // Style 0 draws the dashed frame and the handles, style 1 the frame alone, style 2 the handles
    // alone.
    if (mDrawFrameStyle == 0 || mDrawFrameStyle == 1) {
        painter.setBrush(Qt::NoBrush);
        const QRectF bounds(0.5, 0.5, std::max(0.0, mFrame.width() - 1), std::max(0.0, mFrame.height() - 1));
        // Black and white dashes alternate, so the frame shows on any content.
        painter.setPen(tukDashedPen(Qt::black, 1.0, {2.0, 2.0}, 0.0));
        painter.drawRect(bounds);
        // The offset equals one dash, which puts the white dashes into the gaps of the black ones.
        painter.setPen(tukDashedPen(Qt::white, 1.0, {2.0, 2.0}, 2.0));
        painter.drawRect(bounds);
    }
    if (mDrawFrameStyle == 0 || mDrawFrameStyle == 2) {
        const QColor green(16, 200, 16);
        for (int code = 1; code <= kTukHandleCount; ++code)
            if (isHandleEnabled(code))
                painter.fillRect(handleArea(code), green);
    }
    painter.restore();
}

void TUKObjectView::settingAllowArea()
{
    // Areas of disabled handles, and of codes above 8, stay empty.
    for (QRectF& area : mHandleArea)
        area = QRectF();
    // Every view draws y down here, so the top handles are the first row for all kinds.
    const double w = kDragAreaW;
    const double h = kDragAreaH;
    const double fw = mFrame.width();
    const double fh = mFrame.height();
    // Codes 1 to 8 follow this order, row by row: 1 is top left, 3 top right, 4 and 5 the middle
    // of the left and right sides, 6 bottom left, 8 bottom right. Each handle lies against the
    // inside of the frame.
    const QPointF at[8] = {{0, 0}, {fw / 2 - w / 2, 0}, {fw - w, 0}, {0, fh / 2 - h / 2}, {fw - w, fh / 2 - h / 2},
        {0, fh - h}, {fw / 2 - w / 2, fh - h}, {fw - w, fh - h}};
    for (int i = 0; i < 8; ++i)
        if (mHandleEnabled[i])
            mHandleArea[i] = QRectF(at[i], QSizeF(w, h));
}

// Covers the whole handle table, so turning the eight frame handles on also turns the point
// handles off, and turning them off leaves none enabled.
void TUKObjectView::setEnableAllAreaBound(bool on)
{
    for (int i = 0; i < kTukHandleCount; ++i)
        mHandleEnabled[i] = i < 8 && on;
    settingAllowArea();
}

// The counterpart for the codes above 8; it disables the eight frame handles whatever the
// argument.
void TUKObjectView::setEnableAllPointBound(bool on)
{
    for (int i = 0; i < kTukHandleCount; ++i)
        mHandleEnabled[i] = i >= 8 && on;
    settingAllowArea();
}

// Handle codes start at 1 and the arrays at 0; a code out of range gives an empty rectangle.
QRectF TUKObjectView::handleArea(int code) const
{
    return code >= 1 && code <= kTukHandleCount ? mHandleArea[code - 1] : QRectF();
}

bool TUKObjectView::isHandleEnabled(int code) const
{
    return code >= 1 && code <= kTukHandleCount && mHandleEnabled[code - 1];
}

void TUKObjectView::setHandleArea(int code, const QRectF& rect)
{
    if (code >= 1 && code <= kTukHandleCount)
        mHandleArea[code - 1] = rect;
}

int TUKObjectView::arrowTypeAtPoint(const QPointF& point)
{
    // Areas are refreshed so that the test uses the present frame. Where handles overlap in a
    // small frame, the lowest code wins.
    settingAllowArea();
    for (int code = 1; code <= kTukHandleCount; ++code)
        if (isHandleEnabled(code) && handleArea(code).contains(point))
            return code;
    return kTukHandleNone;
}

int TUKObjectView::changePropertySetting(double)
{
    return kTukUpdateOK;
}

int TUKObjectView::updataImageWithScale(double)
{
    return kTukUpdateOK;
}

void TUKObjectView::getStartPoint(QPointF* start, QPointF* end) const
{
    if (start != nullptr && end != nullptr) {
        *start = QPointF();
        *end = QPointF();
    }
}

void TUKObjectView::doChangeFrame(const QRectF& rect)
{
    const QRectF old = mFrame;
    registerUndo([this, old] { doChangeFrame(old); });
    setFrame(rect);
    doUpdate();
}

int TUKObjectView::doUpdateToDisplay(bool display, double scale)
{
    const int code = updataImageWithScale(scale);
    if (code == kTukUpdateOK && display)
        markNeedsDisplay();
    return code;
}

int TUKObjectView::doUpdateToDisplay(bool display, double scale, bool isErrorThrough)
{
    const int code = updataImageWithScale(scale);
    // With isErrorThrough the view is marked for display even after a failed update; the code
    // returned still tells of the failure.
    if ((code == kTukUpdateOK || isErrorThrough) && display)
        markNeedsDisplay();
    return code;
}

void TUKObjectView::setNeedsDisplay(bool on)
{
    if (on)
        markNeedsDisplay();
    else
        mNeedsDisplay = false;
}

// Every road that changes a view ends in a mark; the canvas shows the change only once its widget repaints, so
// the mark asks for that (print copies have no widget). A mark made while the widget paints waits for the next.
void TUKObjectView::markNeedsDisplay()
{
    mNeedsDisplay = true;
    QWidget* canvas = mRootGroup != nullptr ? mRootGroup->canvasWidget() : nullptr;
    if (canvas != nullptr && !canvas->paintingActive())
        canvas->update();
}

void TUKObjectView::doMoveLocalPointX(double x, double y, double scale)
{
    // Recorded at scale 1, so the undo lands in the right place even if the zoom has changed by
    // then.
    const QPointF old = corePosition(1.0);
    registerUndo([this, old] { doMoveLocalPointX(old.x(), old.y(), 1.0); });
    // Brings x and y from the given scale to the current zoom: at zoom 2, an x of 30 given at
    // scale 1 becomes 60, given at scale 2 it stays 30. A scale of 0 is treated as 1.
    const double k = scale != 0 ? mZoomScale / scale : mZoomScale;
    const QRectF moved(convertGlobalAreaPoint(QPointF(x * k, y * k)), mFrame.size());
    // A line is placed by its ends, on the diagonal its begin position names.
    if (isLineObject())
        setStartPointWithFrame(moved);
    else
        setFrame(moved);
    doUpdate();
}

void TUKObjectView::setUndoPositionX(float x, float y, int rotate)
{
    double px = x;
    double py = y;
    // A sum of 90 or 270 means the two angles differ by a quarter turn, so the given corner
    // belongs to a box with its sides swapped. The corner is moved to keep the centre: (15, -15)
    // of a 10 by 40 box becomes (0, 0) for a present size of 40 by 10.
    const int q = (rotate + rotated()) % 360;
    if (q == 90 || q == 270) {
        const QSizeF size = coreSize(1.0);
        px = static_cast<float>(x + size.height() / 2 - size.width() / 2);
        py = static_cast<float>(y + size.width() / 2 - size.height() / 2);
    }
    doMoveLocalPointX(px, py, 1.0);
}

void TUKObjectView::doRotateFrame(int degrees, const QRectF& rect)
{
    // The angle comes first because setFrame reads it; no undo is recorded here.
    setRotatedPropatyOnly(degrees);
    setFrame(rect);
}

void TUKObjectView::doSetText(const TukAttributedString& text)
{
    // A view that returns no text is recorded as having an empty one.
    const TukAttributedString old = getTextWithNString().value_or(TukAttributedString());
    registerUndo([this, old] { doSetText(old); });
    setTextWithNString(text);
}

// Returns false when the view takes no database fields or is already full; only the full view
// shows an alert.
bool TUKObjectView::addDBField(std::int64_t fieldID, std::int64_t record)
{
    if (!isSupportDataBase())
        return false;
    setSelectDBRecord(record);
    // This limit belongs to the view itself, apart from the count over the whole label.
    if (countDataBaseFieldID() >= maxDataBaseFieldID()) {
        TukUIAlert::showCriticalAlertFromKey(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_MAXFIELD", 0);
        return false;
    }
    // The field is added to a copy of the text, which doSetText then puts in place, so the
    // insertion can be undone.
    TukAttributedString text = getTextWithNString().value_or(TukAttributedString());
    AttributedDatabase::addFieldID(text, static_cast<int>(fieldID), settingFullFontName());
    doSetText(text);
    doUpdate();
    return true;
}
