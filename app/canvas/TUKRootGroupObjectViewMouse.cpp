// Mouse work on the label canvas: selecting, moving, resizing by a handle, dragging line ends and creating an
// object by dragging. While the mouse is dragged only ghosts move; the objects change once, at the release, in one
// undo step.
#include "app/canvas/TUKRootGroupObjectView.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukObjectIDData.h"
#include "core/base/ObjectType.h"

#include <QCursor>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QVariantList>

#include <cmath>

namespace {

// A point lies in a rectangle when it is on its top or left edge, not on its bottom or right edge.
bool pointInRect(const QPointF& p, const QRectF& r)
{
    // A point on the border shared by two adjoining rectangles belongs to one of them: with pages
    // spanning x 0 to 10 and 10 to 20, x = 10 lies in the second.
    return p.x() >= r.x() && p.x() < r.x() + r.width() && p.y() >= r.y() && p.y() < r.y() + r.height();
}

bool rectInRect(const QRectF& inner, const QRectF& outer)
{
    // Shared edges count as inside here, so a rectangle equal to the outer one passes and an
    // object may lie flush against the page edge.
    return outer.x() <= inner.x() && inner.x() + inner.width() <= outer.x() + outer.width() && outer.y() <= inner.y()
        && inner.y() + inner.height() <= outer.y() + outer.height();
}

// Overlap of two rectangles with some area; an empty rectangle meets nothing.
bool rectsMeet(const QRectF& a, const QRectF& b)
{
    // The comparisons below would accept a zero-width rectangle in the middle of another one, so
    // rectangles without area are turned away first.
    if (a.width() <= 0 || a.height() <= 0 || b.width() <= 0 || b.height() <= 0)
        return false;
    // Strict comparisons: rectangles that merely touch, such as x 0 to 10 beside x 10 to 20, do
    // not meet.
    return a.x() < b.x() + b.width() && b.x() < a.x() + a.width() && a.y() < b.y() + b.height()
        && b.y() < a.y() + a.height();
}

// The overlap, or the zero rectangle.
QRectF overlap(const QRectF& a, const QRectF& b)
{
    // Without an overlap the width and height are both 0, which lets callers compare visible sizes
    // without a separate test.
    return rectsMeet(a, b) ? a.intersected(b) : QRectF();
}

// With Shift a line end snaps so the line is horizontal or vertical; a tie gives a vertical line.
QPointF snapped(const QPointF& fixed, const QPointF& p)
{
    // From a fixed point (0, 0), a mouse at (3, 10) has dx 3 and dy 10, so the result is (0, 10):
    // the smaller distance is dropped.
    const float dx = std::fabs(static_cast<float>(fixed.x() - p.x()));
    const float dy = std::fabs(static_cast<float>(fixed.y() - p.y()));
    return dx <= dy ? QPointF(fixed.x(), p.y()) : QPointF(p.x(), fixed.y());
}

bool isLineKind(std::int64_t type, std::int64_t kind)
{
    return type == OBJECTTYPE_ILLUST && kind == 1;
}

// The create cursors are our own pictures, hot spot (3, 3); made once, on first use.
QCursor createCursor(const char* name)
{
    // The cache is static and so shared by all canvases; the QByteArray key holds its own copy of
    // the name.
    static QHash<QByteArray, QCursor> cache;
    const QByteArray key(name);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QSvgRenderer svg(TukBundle::mainBundle().resourcePath(QStringLiteral("icons/cursors/%1.svg").arg(QLatin1String(name))));
    QCursor cursor(Qt::CrossCursor);
    if (svg.isValid()) {
        QPixmap pixmap(32, 32);
        // A new QPixmap has undefined contents, so it is cleared before the picture is drawn over
        // it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        svg.render(&painter, QRectF(0, 0, 32, 32));
        // Painting has to be finished before the cursor takes its picture from the pixmap.
        painter.end();
        cursor = QCursor(pixmap, 3, 3);
    }
    // The cross cursor used when the picture cannot be loaded is cached too, so a failed load is
    // not tried again on every mouse move.
    cache.insert(key, cursor);
    return cursor;
}

// Returns nullptr for a type or kind without a picture of its own; cursorAtPoint() then shows the
// plain cross.
const char* createCursorName(std::int64_t type, std::int64_t kind)
{
    switch (type) {
    case OBJECTTYPE_TEXT:
        return "cursor_text";
    case OBJECTTYPE_PICTURE:
        return "cursor_picture";
    case OBJECTTYPE_BARCODE:
        return "cursor_barcode";
    case OBJECTTYPE_ILLUST:
        return kind == 1 ? "cursor_line" : kind == 2 ? "cursor_frame" : kind == 3 ? "cursor_ellipse" : nullptr;
    case OBJECTTYPE_FRAME:
        return "cursor_frame";
    case OBJECTTYPE_DATETIME:
        return "cursor_datetime";
    case OBJECTTYPE_ADDRESS:
        return "cursor_address";
    default:
        return nullptr;
    }
}

// The cursor of a handle: the diagonals run top left to bottom right and top right to bottom left.
std::optional<Qt::CursorShape> handleCursor(int handle)
{
    // The two line end handles have no entry and give no value, so cursorAtPoint() must deal with
    // them itself.
    switch (handle) {
    case kTukHandleTopLeft:
    case kTukHandleBottomRight:
        return Qt::SizeFDiagCursor;
    case kTukHandleTopRight:
    case kTukHandleBottomLeft:
        return Qt::SizeBDiagCursor;
    case kTukHandleTopCenter:
    case kTukHandleBottomCenter:
        return Qt::SizeVerCursor;
    case kTukHandleCenterLeft:
    case kTukHandleCenterRight:
        return Qt::SizeHorCursor;
    default:
        return std::nullopt;
    }
}

} // namespace

TUKObjectViewPtr TUKRootGroupObjectView::selectObjectViewAtPoint(const QPointF& point) const
{
    // The list runs from back to front, so it is walked in reverse. The first hit is remembered,
    // but the search goes on for a selected object: with unselected B lying over selected A, B is
    // noted and A is returned.
    TUKObjectViewPtr front;
    for (auto it = mObjectViews.crbegin(); it != mObjectViews.crend(); ++it) {
        if (!(*it)->isHitPoint(point))
            continue;
        // A selected object under an unselected one still wins: it is what the user works on.
        if ((*it)->viewSelected())
            return *it;
        if (front == nullptr)
            front = *it;
    }
    return front;
}

// Brings the mouse state back to idle. It leaves the rubber band and the ghosts alone; whoever
// ends an action has to remove those.
void TUKRootGroupObjectView::resetMouseAction()
{
    mIsCreateMode = false;
    mDragActionType = kDragNone;
    mChoiceArrow = 0;
    mMouseDownObject.reset();
}

// Decides what the following drag and release will do by setting mDragActionType. Returns false
// when the press hit no object and starts no creation, true otherwise.
bool TUKRootGroupObjectView::mouseDown(const QPointF& point, Qt::KeyboardModifiers modifiers, int clickCount)
{
    (void)clickCount;
    // Origin for the whole gesture: creation and resizing keep it as the press point, while moving
    // advances it with each step.
    mStartDargLocalPoint = point;
    // A press outside the page area cancels create mode and goes on as an ordinary press, so an
    // object sticking out of the page can still be picked there.
    if (!pointInRect(point, mPageAreaBounds))
        resetMouseAction();
    if (mIsCreateMode) {
        mDragActionType = kDragCreating;
        allObjectViewsDeSelect();
        // A line has no rubber band; its ghost is made at the first drag event, so a plain click
        // leaves mGridLineView empty.
        if (isLineKind(mCreateObjectType, mCreateObjectKind))
            return true;
        mSelectView.setFrame(QRectF(point, QSizeF(0, 0)));
        showSelectView();
        return true;
    }
    deActivateTextObject();
    const TUKObjectViewPtr view = selectObjectViewAtPoint(point);
    if (view == nullptr) {
        allObjectViewsResetSelect();
        if (mDelegate != nullptr)
            mDelegate->rootGroupObjectDidMouseDownDeSelect();
        return false;
    }
    const bool command = modifiers.testFlag(Qt::ControlModifier);
    // Handles are tested just for an object that was selected before this press. Pressing an
    // unselected object selects it and can at most start a move.
    if (view->viewSelected()) {
        mMouseDownObject = view;
        if (command) {
            mDragActionType = kDragNone;
            view->setViewSelected(false);
            return true;
        }
        // arrowTypeAtPoint() wants the point relative to the object's frame; 0 means that no
        // handle was hit.
        mChoiceArrow = view->arrowTypeAtPoint(point - view->frame().topLeft());
        if (mChoiceArrow == 0)
            mDragActionType = kDragArmed;
        else
            mDragActionType = countSelectedObjectViews() == 1 ? kDragResizing : kDragNone;
        return true;
    }
    // When Ctrl or Shift adds the object to the selection, the action stays kDragNone and dragging
    // on moves nothing. Without them the object becomes the sole selection and is armed, so the
    // same press can go on to move it.
    mDragActionType = kDragNone;
    // Shift adds an unselected object to the selection as well; on a selected one it stays free for the
    // horizontal or vertical line ends.
    if (!command && !modifiers.testFlag(Qt::ShiftModifier)) {
        allObjectViewsResetSelect();
        mDragActionType = kDragArmed;
    }
    view->setViewSelected(true);
    if (mDelegate != nullptr)
        mDelegate->rootGroupObjectDidMouseDownSelect();
    return true;
}

// Updates the ghosts for one mouse step according to the action chosen in mouseDown(). Returns
// false when no action is running, for example after a press on a handle with several objects
// selected.
bool TUKRootGroupObjectView::mouseDragged(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    const QRectF& a = mPageAreaBounds;
    switch (mDragActionType) {
    case kDragCreating:
        if (isLineKind(mCreateObjectType, mCreateObjectKind)) {
            if (!mGridLineView) {
                // The ghost covers the whole canvas from (0, 0), so its line points can be given
                // in canvas coordinates without conversion.
                mGridLineView.emplace(QRectF(QPointF(0, 0), frame().size()));
                mGridLineView->setPageAreaBounds(a);
            }
            // The end is not clipped while dragging; the ghost shows only inside the page area.
            const QPointF end = modifiers.testFlag(Qt::ShiftModifier) ? snapped(mStartDargLocalPoint, point) : point;
            mGridLineView->setLinePointStart(mStartDargLocalPoint, end);
        } else {
            QRectF r = TukComFunc::makeRectPointToPoint(mStartDargLocalPoint, point);
            // The width must shrink before the rectangle moves, because the cut is taken from the
            // old x. With the page starting at 20, a band at x 5 with width 40 becomes x 20 with
            // width 25, and its right edge stays at 45.
            if (r.x() < a.x()) {
                r.setWidth(r.width() - (a.x() - r.x()));
                r.moveLeft(a.x());
            }
            if (r.y() < a.y()) {
                r.setHeight(r.height() - (a.y() - r.y()));
                r.moveTop(a.y());
            }
            if (r.x() + r.width() > a.x() + a.width())
                r.setWidth(a.x() + a.width() - r.x());
            if (r.y() + r.height() > a.y() + a.height())
                r.setHeight(a.y() + a.height() - r.y());
            mSelectView.setFrame(r);
        }
        return true;
    case kDragArmed:
    case kDragMoving: {
        // The ghosts appear with the first drag event, and ones already showing are left as they
        // are, since they carry the steps made so far.
        const QList<TUKObjectViewPtr> selected = selectedObjectViews();
        for (const TUKObjectViewPtr& view : selected) {
            if (view->isShowGridFrame())
                continue;
            view->showGridFrame(mDragActionType);
            if (TUKGridLineView* line = view->gridLineView())
                line->setPageAreaBounds(a);
        }
        // An event without movement leaves the action at kDragArmed, so the release still counts
        // as a click and not as a move.
        if (point == mStartDargLocalPoint)
            return true;
        // The distance covers one step since the last event, not the whole way from the press. The
        // check is made for the selection as a whole: if one object may not go, none moves, and
        // their distances to each other are kept.
        const double dx = point.x() - mStartDargLocalPoint.x();
        const double dy = point.y() - mStartDargLocalPoint.y();
        if (checkInAreaAfterMoved(dx, dy))
            for (const TUKObjectViewPtr& view : selected)
                if (view->isShowGridFrame())
                    view->moveGridFrame(dx, dy);
        // A refused step is dropped: the ghost stays behind the mouse from here on.
        mStartDargLocalPoint = point;
        mDragActionType = kDragMoving;
        return true;
    }
    case kDragResizing:
        draggedResize(point, modifiers);
        return true;
    default:
        return false;
    }
}

// Resizes the ghosts for the held handle, or moves one end of a line. The objects keep their old
// geometry, which mouseUpMoved() replaces from the ghosts.
void TUKRootGroupObjectView::draggedResize(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    // The pressed object is held weakly, so if it was destroyed during the drag, nothing more
    // happens.
    const TUKObjectViewPtr pressed = mMouseDownObject.lock();
    if (pressed == nullptr)
        return;
    const QRectF& a = mPageAreaBounds;
    const QList<TUKObjectViewPtr> selected = selectedObjectViews();
    if (pressed->isLineObject()) {
        TUKGridLineView* line = pressed->gridLineView();
        for (const TUKObjectViewPtr& view : selected)
            if (!view->isShowGridFrame())
                view->showGridFrame(kDragResizing);
        if (line == nullptr || (mChoiceArrow != kTukHandleStart && mChoiceArrow != kTukHandleEnd))
            return;
        line->setPageAreaBounds(a);
        QPointF start;
        QPointF end;
        pressed->getGlobalStartPoint(&start, &end);
        // The opposite end is read from the object itself, not from the ghost, so it stays put
        // during the drag.
        const QPointF fixed = mChoiceArrow == kTukHandleStart ? end : start;
        // Snapping comes before clipping: the end is then pulled back along the line already made
        // straight, so it stays horizontal or vertical. An end outside the page for which no
        // crossing is found is kept unclipped.
        QPointF q = modifiers.testFlag(Qt::ShiftModifier) ? snapped(fixed, point) : point;
        QPointF cross;
        if (!pointInRect(q, a) && !crossLineInRect(a, q, fixed, &cross))
            q = cross;
        if (mChoiceArrow == kTukHandleStart)
            line->setLinePointStart(q, fixed);
        else
            line->setLinePointStart(fixed, q);
        return;
    }
    for (const TUKObjectViewPtr& view : selected)
        if (!view->isShowGridFrame())
            view->showGridFrame(kDragResizing);
    const QRectF g0 = pressed->gridLineRect();
    using G = TUKSelectGridFrameView;
    double dx = 0;
    double dy = 0;
    // A corner handle takes part in both switches, a side handle in one; the direction it does not
    // touch keeps a change of 0.
    switch (mChoiceArrow) {
    case kTukHandleTopLeft:
    case kTukHandleCenterLeft:
    case kTukHandleBottomLeft:
        dx = G::sizeLeftResized(point, g0);
        break;
    case kTukHandleTopRight:
    case kTukHandleCenterRight:
    case kTukHandleBottomRight:
        dx = G::sizeRightResized(point, g0);
        break;
    default:
        break;
    }
    switch (mChoiceArrow) {
    case kTukHandleTopLeft:
    case kTukHandleTopCenter:
    case kTukHandleTopRight:
        dy = G::sizeUpperResized(point, g0);
        break;
    case kTukHandleBottomLeft:
    case kTukHandleBottomCenter:
    case kTukHandleBottomRight:
        dy = G::sizeLowerResized(point, g0);
        break;
    default:
        break;
    }
    // The same smallest side that mouseUpCreate() gives a new object, scaled with the zoom: 22 at
    // zoom 1, 44 at zoom 2.
    const double m = 22 * zoomScale();
    // Rounded down like the sizes it is compared with below: at zoom 1.25 the limit is 12, not
    // 12.5.
    const double visible = std::floor(10 * zoomScale());
    const QPointF s = mStartDargLocalPoint;
    for (const TUKObjectViewPtr& view : selected) {
        const QRectF f = view->frame();
        // A press outside the page area (on a handle of an object sticking out) lets that side reach as far as the
        // object already does.
        QRectF in = a;
        // Resizing never changes mStartDargLocalPoint, so this is still the press point. With a
        // page from 0 to 100 and an object at x -30, a press at x -28 gives limits from -30 to
        // 100.
        if (s.x() < a.x()) {
            in.setX(f.x());
            in.setWidth(a.x() + a.width() - f.x());
        } else if (s.x() > a.x() + a.width()) {
            in.setX(a.x());
            in.setWidth(f.x() + f.width() - a.x());
        }
        if (s.y() < a.y()) {
            in.setY(f.y());
            in.setHeight(a.y() + a.height() - f.y());
        } else if (s.y() > a.y() + a.height()) {
            in.setY(a.y());
            in.setHeight(f.y() + f.height() - a.y());
        }
        // The change was measured from the ghost's present rectangle, so it has to be applied to
        // the ghost and not to the object's frame.
        QRectF r = view->gridLineRect();
        switch (mChoiceArrow) {
        case kTukHandleTopLeft:
            // For a corner the horizontal result is the input of the vertical step, so both
            // changes end up in one rectangle.
            r = G::frameUpperResized(dy, G::frameLeftResized(dx, r, in, m), in, m);
            break;
        case kTukHandleTopCenter:
            r = G::frameUpperResized(dy, r, in, m);
            break;
        case kTukHandleTopRight:
            r = G::frameUpperResized(dy, G::frameRightResized(dx, r, in, m), in, m);
            break;
        case kTukHandleCenterLeft:
            r = G::frameLeftResized(dx, r, in, m);
            break;
        case kTukHandleCenterRight:
            r = G::frameRightResized(dx, r, in, m);
            break;
        case kTukHandleBottomLeft:
            r = G::frameLowerResized(dy, G::frameLeftResized(dx, r, in, m), in, m);
            break;
        case kTukHandleBottomCenter:
            r = G::frameLowerResized(dy, r, in, m);
            break;
        case kTukHandleBottomRight:
            r = G::frameLowerResized(dy, G::frameRightResized(dx, r, in, m), in, m);
            break;
        default:
            r = QRectF();
            break;
        }
        if (r.isEmpty())
            continue;
        // The ghost takes the new rectangle only if enough of it stays on the page in both
        // directions; otherwise it keeps its last accepted one.
        const QRectF v = overlap(a, r);
        if (!v.isEmpty() && std::floor(v.width()) >= visible && std::floor(v.height()) >= visible)
            view->gridView()->setFrame(r);
    }
}

// Tells whether all selected ghosts may make this step. One refusal refuses the step for the whole
// selection; an empty selection passes.
bool TUKRootGroupObjectView::checkInAreaAfterMoved(double dx, double dy) const
{
    const QRectF& a = mPageAreaBounds;
    const double visible = 10 * zoomScale();
    for (const TUKObjectViewPtr& view : selectedObjectViews()) {
        const QRectF g = view->gridLineRect();
        const QRectF m = g.translated(dx, dy);
        // A ghost lying fully on the page may not leave it, not even in part.
        if (rectInRect(g, a)) {
            if (!rectInRect(m, a))
                return false;
            continue;
        }
        const QRectF vg = overlap(a, g);
        const QRectF vm = overlap(a, m);
        // For a ghost already sticking out, each direction is judged by itself: where it still
        // fits within the page, the step may not change its visible size.
        const bool insideX = a.x() <= g.x() && g.x() + g.width() <= a.x() + a.width();
        const bool insideY = a.y() <= g.y() && g.y() + g.height() <= a.y() + a.height();
        if (insideX && vm.width() != vg.width())
            return false;
        if (insideY && vm.height() != vg.height())
            return false;
        // Where part of the ghost is cut off, more than the limit must remain visible. At zoom 1 a
        // ghost 60 wide may move until 11 show; a step leaving exactly 10 is refused.
        if (vm.width() != g.width() && vm.width() <= visible)
            return false;
        if (vm.height() != g.height() && vm.height() <= visible)
            return false;
    }
    return true;
}

// Crossing point of the segments a1-a2 and b1-b2. The zero point stands for no crossing, which
// covers parallel segments and lines that meet beyond an end.
QPointF TUKRootGroupObjectView::CrossLine(const QPointF& a1, const QPointF& a2, const QPointF& b1, const QPointF& b2)
{
    const QPointF da = a2 - a1;
    const QPointF db = b2 - b1;
    const double d = db.y() * da.x() - db.x() * da.y();
    if (d == 0)
        return {};
    // t runs along the first segment from a1, u along the second from b2 back to b1. For (2,
    // 0)-(2, 10) and (0, 5)-(10, 5), d is -100, t is 0.5 and u is 0.8, which gives (2, 5).
    const double t = (db.y() * (b2.x() - a1.x()) - db.x() * (b2.y() - a1.y())) / d;
    const double u = ((b2.y() - a1.y()) * da.x() - (b2.x() - a1.x()) * da.y()) / d;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return {};
    return a1 + t * da;
}

// Mind the sense of the result: false means a crossing was found and written to crossPoint; true
// means none was found and crossPoint is untouched. p is the end to be pulled back, q the other
// one.
bool TUKRootGroupObjectView::crossLineInRect(const QRectF& r, const QPointF& p, const QPointF& q, QPointF* crossPoint)
{
    std::optional<QPointF> c1;
    std::optional<QPointF> c2;
    const double bottom = r.y() + r.height();
    // Of the top and bottom edges, just the one nearer to p is tested; at equal distance the
    // bottom edge is taken. The right edge wins a tie in the same way below.
    const double y = std::fabs(static_cast<float>(p.y() - bottom)) > std::fabs(static_cast<float>(p.y() - r.y()))
        ? r.y()
        : bottom;
    // An end lying exactly on the edge's line is not counted as crossing it.
    if (p.y() != y && q.y() != y) {
        const QPointF c = CrossLine(p, q, QPointF(r.x(), y), QPointF(r.x() + r.width(), y));
        if (c != QPointF())
            c1 = c;
    }
    const double right = r.x() + r.width();
    const double x = std::fabs(static_cast<float>(p.x() - right)) > std::fabs(static_cast<float>(p.x() - r.x()))
        ? r.x()
        : right;
    if (p.x() != x && q.x() != x) {
        const QPointF c = CrossLine(p, q, QPointF(x, r.y()), QPointF(x, bottom));
        if (c != QPointF())
            c2 = c;
    }
    if (!c1 && !c2)
        return true;
    QPointF chosen;
    if (c1 && c2) {
        // With two crossings the one closer to p is used. Comparing squared distances gives the
        // same order without taking roots.
        const QPointF d1 = *c1 - p;
        const QPointF d2 = *c2 - p;
        chosen = QPointF::dotProduct(d1, d1) < QPointF::dotProduct(d2, d2) ? *c1 : *c2;
    } else {
        chosen = c1 ? *c1 : *c2;
    }
    if (crossPoint != nullptr)
        *crossPoint = chosen;
    return false;
}

void TUKRootGroupObjectView::mouseUp(const QPointF& point, int clickCount)
{
    if (clickCount == 2) {
        mouseUpDoubleClick(point);
    } else {
        // mouseUpMoved() reads mDragActionType to tell a resize from a move, so the state may be
        // reset only after this switch.
        switch (mDragActionType) {
        case kDragArmed:
            // A click on one of several selected objects leaves it alone selected.
            if (const TUKObjectViewPtr view = selectObjectViewAtPoint(point)) {
                allObjectViewsResetSelect();
                view->setViewSelected(true);
            }
            break;
        case kDragMoving:
        case kDragResizing:
            mouseUpMoved();
            break;
        case kDragCreating:
            mouseUpCreate(point);
            break;
        default:
            break;
        }
    }
    // Create mode ends after one object.
    resetMouseAction();
}

void TUKRootGroupObjectView::mouseUpDoubleClick(const QPointF& point)
{
    const TUKObjectViewPtr view = selectObjectViewAtPoint(point);
    // A double click on a text object makes it the sole selection and opens its text; for other
    // types a change request is posted instead.
    if (view != nullptr && view->objectType() == OBJECTTYPE_TEXT) {
        hideSelectView();
        allObjectViewsResetSelect();
        view->setViewSelected(true);
        view->showText();
        return;
    }
    if (view == nullptr)
        return;
    // Only selected objects of the clicked type are sent. If there are none, the list stays empty
    // and no notification goes out.
    QVariantList ids;
    for (const TUKObjectViewPtr& selected : selectedObjectViews())
        if (selected->objectType() == view->objectType())
            ids.append(objectIDToData(selected->objectID()));
    if (!ids.isEmpty())
        TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kHuxShowChangeDlgNotification),
            ids);
}

// Carries the ghosts' geometry over to the objects. Selected objects without a ghost are not
// touched.
void TUKRootGroupObjectView::mouseUpMoved()
{
    const QRectF& a = mPageAreaBounds;
    const bool resized = mDragActionType == kDragResizing;
    {
        // However many objects moved, the user made one change.
        TukUndoGroup step(mUndoManager);
        for (const TUKObjectViewPtr& view : mObjectViews) {
            if (!view->viewSelected() || !view->isShowGridFrame())
                continue;
            // A line is changed through its two end points, since a rectangle alone would not tell
            // which diagonal it follows.
            if (TUKGridLineView* line = view->gridLineView()) {
                line->setPageAreaBounds(a);
                const QPointF s = line->startPoint();
                const QPointF e = line->endPoint();
                const QRectF b(std::min(s.x(), e.x()), std::min(s.y(), e.y()), std::fabs(e.x() - s.x()),
                    std::fabs(e.y() - s.y()));
                // A horizontal or vertical line has a box without area, which rectsMeet() refuses,
                // so such lines are accepted separately. A slanting line that no longer overlaps
                // the page keeps its old points.
                if (rectsMeet(b, a) || b.width() == 0 || b.height() == 0)
                    view->doChangeLine(s, e);
            } else if (resized && view->objectType() == OBJECTTYPE_GROUP) {
                // The cast relies on objects of type OBJECTTYPE_GROUP being TUKGroupObjectView.
                // Only a resize needs the group's minimum, as a move keeps the size.
                const auto* group = static_cast<const TUKGroupObjectView*>(view.get());
                view->doChangeFrame(group->adjustMinimumFrame(view->gridLineRect()));
            } else {
                view->doChangeFrame(view->gridLineRect());
            }
            // The ghost goes last, because the new geometry is read from it.
            view->hideGridFrame();
        }
    }
    // Posted once for the whole selection, after the block has closed the undo step.
    postUpdateObjectPaneList();
}

void TUKRootGroupObjectView::mouseUpCreate(const QPointF& point)
{
    const QRectF& a = mPageAreaBounds;
    if (isLineKind(mCreateObjectType, mCreateObjectKind)) {
        // After a click without a drag there is no ghost, and both ends stay at the press point.
        QPointF s = mStartDargLocalPoint;
        QPointF e = mStartDargLocalPoint;
        if (mGridLineView) {
            s = mGridLineView->startPoint();
            e = mGridLineView->endPoint();
        }
        QPointF cross;
        // Creation starts inside the page, so an end that is inside as well gives no crossing and
        // is kept; an end outside is pulled back to the page edge.
        if (!crossLineInRect(a, e, s, &cross))
            e = cross;
        // The end points have been copied, so the ghost can go before the delegate is called.
        mGridLineView.reset();
        if (mDelegate != nullptr)
            mDelegate->rootGroupObjectDidMouseUpCreatePoint(s, e, mCreateObjectType, mCreateObjectKind);
        return;
    }
    const QRectF r = mSelectView.frame();
    const double m = 22 * zoomScale();
    double x = r.x();
    double y = r.y();
    double w = r.width();
    double h = r.height();
    // At zoom 1, a press at x 100 released at 95 gives a band from 95 to 100. The object then gets
    // x 95 + 5 - 22 = 78 and ends at the press point. If the page starts at 90, x is moved to 90.
    if (r.width() < m) {
        // A click or a short drag gives the smallest object, on the side the mouse went.
        x = point.x() < mStartDargLocalPoint.x() ? r.x() + r.width() - m : r.x();
        w = m;
        if (x < a.x())
            x = a.x();
        else if (x + m > a.x() + a.width())
            x = a.x() + a.width() - m;
    }
    // The height follows the same rule; on a page area no higher than the smallest object, one
    // that would pass the bottom edge starts at the top edge instead.
    if (r.height() < m) {
        y = point.y() < mStartDargLocalPoint.y() ? r.y() + r.height() - m : r.y();
        h = m;
        if (y < a.y())
            y = a.y();
        else if (y + m > a.y() + a.height())
            y = m < a.height() ? a.y() + a.height() - m : a.y();
    }
    if (mDelegate != nullptr)
        mDelegate->rootGroupObjectDidMouseUpCreateFrame(QRectF(x, y, w, h), mCreateObjectType, mCreateObjectKind);
    // The delegate hides the rubber band once it has made the object; without one it must not stay.
    hideSelectView();
}

QMenu* TUKRootGroupObjectView::menuForEvent(const QPointF& point)
{
    // No object under the pointer means no menu, and the delegate is not told.
    const TUKObjectViewPtr view = selectObjectViewAtPoint(point);
    if (view == nullptr)
        return nullptr;
    QMenu* menu = view->makeMenuForEvent();
    if (mDelegate != nullptr)
        mDelegate->rootGroupObjectDidMouseDownSelect();
    return menu;
}

// The order of the tests is the priority: create mode, a held handle, a ghost being dragged, then
// the handles and bodies of selected objects.
QCursor TUKRootGroupObjectView::cursorAtPoint(const QPointF& point) const
{
    if (mIsCreateMode) {
        const char* name = createCursorName(mCreateObjectType, mCreateObjectKind);
        if (name != nullptr && mPageAreaBounds.contains(point))
            return createCursor(name);
        return QCursor(Qt::CrossCursor);
    }
    // While a handle is held its cursor stays, wherever the mouse goes.
    if (mChoiceArrow != 0) {
        // A held line end has no shape here and falls through to the loop below, where the line's
        // ghost decides.
        if (const std::optional<Qt::CursorShape> shape = handleCursor(mChoiceArrow))
            return QCursor(*shape);
    }
    for (auto it = mObjectViews.crbegin(); it != mObjectViews.crend(); ++it) {
        const TUKObjectView& view = **it;
        if (!view.isShowGridFrame())
            continue;
        // A line ghost settles the cursor wherever the pointer is, while a rectangular ghost does
        // so only with the pointer over it.
        if (const TUKGridLineView* line = view.gridLineView())
            return QCursor(line->cursorType() == 1 ? Qt::ClosedHandCursor : Qt::SizeVerCursor);
        if (view.gridView()->cursorType() == 1 && view.gridLineRect().contains(point))
            return QCursor(Qt::ClosedHandCursor);
    }
    // While a text object is active, the handles and bodies of selected objects do not change the
    // cursor.
    if (activedTextObject() == nullptr) {
        for (auto it = mObjectViews.crbegin(); it != mObjectViews.crend(); ++it) {
            TUKObjectView& view = **it;
            if (!view.viewSelected() || view.isShowGridFrame())
                continue;
            // The same conversion as in mouseDown(), so the cursor and the press agree on the
            // handle.
            const QPointF local = point - view.frame().topLeft();
            const int handle = view.arrowTypeAtPoint(local);
            if (handle == kTukHandleStart || handle == kTukHandleEnd)
                return QCursor(Qt::SizeVerCursor);
            if (const std::optional<Qt::CursorShape> shape = handleCursor(handle))
                return QCursor(*shape);
            // Just selected objects show the open hand; over an unselected one the cross remains.
            if (view.isHitPoint(point))
                return QCursor(Qt::OpenHandCursor);
        }
    }
    return QCursor(Qt::CrossCursor);
}

// Draws the objects' ghosts first, then the rubber band, then the ghost of a line being created,
// so the later ones lie on top.
void TUKRootGroupObjectView::drawGhosts(QPainter& painter) const
{
    for (const TUKObjectViewPtr& view : mObjectViews)
        view->drawGridFrame(painter);
    if (isShowSelectView()) {
        // The view paints from its own origin, so the painter is shifted to its frame and restored
        // before the next one is drawn.
        painter.save();
        painter.translate(mSelectView.frame().topLeft());
        mSelectView.paint(painter);
        painter.restore();
    }
    if (mGridLineView) {
        painter.save();
        painter.translate(mGridLineView->frame().topLeft());
        mGridLineView->paint(painter);
        painter.restore();
    }
}
