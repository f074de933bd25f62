// TUKLabelMainView: the canvas sheet. Its size follows the visible area (never smaller) and the paper; the paper is
// centred when it is smaller than the visible area. The rulers are as long as this view and scroll with it.
#include "app/canvas/TUKLabelMainView.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFileRead.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKRulerView.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/settings/AppSettingManager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Lays out and paints the sheet under the label and hands its input events to the root group view.
// installInHost builds the grid of rulers and scroll area, then awakeFromNib hooks the view to the
// viewport and scroll bars. From then on a viewport resize, a zoom or a new paper runs
// adjustFitFrame and then centeringPaperView, which share mPaperRect: its size is set from
// outside, its position by the centring. The root group is held weakly and locked anew for each
// event. Presses it declines start a rubber band, whose rectangle is posted as a notification on
// release.
constexpr int kRulerThickness = 18;

// The main window's command of that name; nothing without a main window.
void mainCommand(const char* action)
{
    if (TukAppServices* app = TukAppServices::instance())
        app->performMainAction(action, nullptr);
}

} // namespace

TUKLabelMainView::TUKLabelMainView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("labelMainView"));
    // Without a focus policy the widget would not take the keyboard on a click, and
    // keyReleaseEvent would not be reached.
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button held too, so that refreshCursor can follow the pointer
    // while it hovers.
    setMouseTracking(true);
    setAcceptDrops(true);
    // menuForPoint uses mPasteAction without a null check, so the menu has to exist from
    // construction on.
    makeMenu();
}

TUKLabelMainView::~TUKLabelMainView()
{
    // The scroll area may already be half destroyed (this view is its viewport's child): only the viewport,
    // still a whole QObject here, is touched.
    if (mViewport != nullptr)
        mViewport->removeEventFilter(this);
}

// The host owns the new area through its parent link. If the host has no layout, the area is still
// its child, but nothing gives it a size or place.
TUKLabelMainView* TUKLabelMainView::installInHost(QWidget* host, QScrollArea* scrollArea)
{
    auto* area = new QWidget(host);
    area->setObjectName(QStringLiteral("labelCanvasArea"));
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto* corner = new QWidget(area);
    corner->setObjectName(QStringLiteral("rulerCorner"));
    corner->setFixedSize(kRulerThickness, kRulerThickness);
    corner->setAutoFillBackground(true);
    QPalette palette = corner->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.933f, 0.933f, 0.933f));
    corner->setPalette(palette);
    auto* rulerH = new TUKRulerView(area);
    rulerH->setObjectName(QStringLiteral("rulerH"));
    rulerH->setFixedHeight(kRulerThickness);
    auto* rulerV = new TUKRulerView(area);
    rulerV->setObjectName(QStringLiteral("rulerV"));
    rulerV->setFixedWidth(kRulerThickness);
    scrollArea->setParent(area);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(rulerH, 0, 1);
    grid->addWidget(rulerV, 1, 0);
    grid->addWidget(scrollArea, 1, 1);
    if (host->layout() != nullptr)
        host->layout()->addWidget(area);

    // Created without a parent because setWidget takes ownership and moves the view into the
    // viewport.
    auto* view = new TUKLabelMainView;
    // The view sets its own size in adjustFitFrame; a resizable scroll area would set it as well
    // and undo that.
    scrollArea->setWidgetResizable(false);
    scrollArea->setWidget(view);
    view->mCorner = corner;
    // Called after setWidget, since the fit and centring it ends with should act on a view that
    // already lies in the scroll area.
    view->awakeFromNib(scrollArea, rulerH, rulerV);
    return view;
}

void TUKLabelMainView::awakeFromNib(QScrollArea* scrollArea, TUKRulerView* rulerH, TUKRulerView* rulerV)
{
    mOnScrollView = scrollArea;
    mRulerH = rulerH;
    mRulerV = rulerV;
    if (mRulerH != nullptr)
        mRulerH->setOriginOffset(mPaperRect.x());
    if (mRulerV != nullptr)
        mRulerV->setOriginOffset(mPaperRect.y());
    if (mOnScrollView != nullptr) {
        mViewport = mOnScrollView->viewport();
        // The viewport's size is the visible area, so its resize events, not this view's, trigger
        // a new fit.
        mViewport->installEventFilter(this);
        // Scrolling only shifts the rulers. It does not fit or centre again, so the paper stays
        // where it is in the view.
        connect(mOnScrollView->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { mainScrollDidChange(); });
        connect(mOnScrollView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { mainScrollDidChange(); });
    }
    adjustFitFrame();
    centeringPaperView();
}

QRectF TUKLabelMainView::visibleRect() const
{
    if (mOnScrollView == nullptr || mOnScrollView->viewport() == nullptr)
        return rect();
    // Scroll bar values are offsets into this view: at 120 and 40 with an 800 by 600 viewport, the
    // result starts at (120, 40) and measures 800 by 600.
    return {QPointF(mOnScrollView->horizontalScrollBar()->value(), mOnScrollView->verticalScrollBar()->value()),
        QSizeF(mOnScrollView->viewport()->size())};
}

void TUKLabelMainView::adjustFitFrame()
{
    const QRectF visible = visibleRect();
    // Each axis is decided on its own: a 400 by 900 paper in an 800 by 600 viewport makes the view
    // 800 by 900, which scrolls only vertically.
    const double w = std::max(mPaperRect.width(), visible.width());
    const double h = std::max(mPaperRect.height(), visible.height());
    // eventFilter reads this flag to tell a viewport resize caused by the call below from one that
    // comes from outside.
    mFitting = true;
    // Rounding up keeps the last fraction of the paper inside the view: a height of 900.2 becomes
    // 901.
    resize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
    mFitting = false;
    // The rulers take the whole-number size the view really got, so they are set after the resize.
    if (mRulerH != nullptr)
        mRulerH->setRulerLength(width());
    if (mRulerV != nullptr)
        mRulerV->setRulerLength(height());
}

// Moves the paper without changing its size, and notifies the delegate on each call, even when the
// position stays the same. A paper 333 wide in an 800 wide viewport starts at 233, the whole part
// of 233.5. One wider than the viewport would give a negative start, so it is held at 0 and its
// left edge stays reachable by scrolling.
void TUKLabelMainView::centeringPaperView()
{
    const QRectF visible = visibleRect();
    // Whole points keep the paper's edges and one-point lines crisp.
    const double x = std::floor(std::max(0.0, (visible.width() - mPaperRect.width()) / 2));
    const double y = std::floor(std::max(0.0, (visible.height() - mPaperRect.height()) / 2));
    mPaperRect.moveTopLeft(QPointF(x, y));
    if (mDelegate != nullptr)
        mDelegate->paperViewDidChangePoint(this, mPaperRect);
    if (mRulerH != nullptr) {
        // The rulers count from the paper's edge, so they need the new origin whenever the paper
        // moves.
        mRulerH->setOriginOffset(mPaperRect.x());
        mRulerH->update();
    }
    if (mRulerV != nullptr) {
        mRulerV->setOriginOffset(mPaperRect.y());
        mRulerV->update();
    }
    update();
}

void TUKLabelMainView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // While the view is shown, resize() delivers this event at once. During adjustFitFrame the
    // delegate therefore hears the new size before the paper is centred, and paperRect() still has
    // its old position.
    if (mDelegate != nullptr)
        mDelegate->lableMainFrameDidChange(this, QSizeF(size()));
}

bool TUKLabelMainView::eventFilter(QObject* watched, QEvent* event)
{
    if (mViewport != nullptr && watched == mViewport && event->type() == QEvent::Resize) {
        // Scroll bars that come and go while this view is resized change the visible area again: settle once the
        // resize is over.
        if (mFitting)
            QMetaObject::invokeMethod(this, [this] { mainFrameDidChange(); }, Qt::QueuedConnection);
        else
            mainFrameDidChange();
    }
    // The event is only observed: the base class returns false, so the viewport still handles its
    // own resize.
    return QWidget::eventFilter(watched, event);
}

void TUKLabelMainView::mainFrameDidChange()
{
    if (mDelegate != nullptr)
        mDelegate->lableMainDidChangeVisibleFrame(this, visibleRect());
    // Fitting comes first because it can show or hide scroll bars, which changes the visible area
    // the centring measures.
    adjustFitFrame();
    centeringPaperView();
}

void TUKLabelMainView::mainScrollDidChange()
{
    const QRectF visible = visibleRect();
    if (mRulerH != nullptr)
        mRulerH->setScrollOffset(visible.x());
    if (mRulerV != nullptr)
        mRulerV->setScrollOffset(visible.y());
}

void TUKLabelMainView::setZoomScale(double zoom)
{
    mZoomScale = zoom;
    if (mRulerH != nullptr)
        mRulerH->setZoomScale(zoom);
    if (mRulerV != nullptr)
        mRulerV->setZoomScale(zoom);
    // Without a document the rulers still take the zoom, but the paper keeps its previous size.
    if (const TukLabelDocument* document = TukLabelDocument::current()) {
        const tagTUKSize size = document->getLabelSizeDidOrient(static_cast<float>(zoom));
        changePaper(QSizeF(size.width, size.height));
    }
}

// Also runs for each zoom change through setZoomScale, so the picture is loaded again then too.
void TUKLabelMainView::changePaper(const QSizeF& size)
{
    loadPaperImage();
    // Only the size changes here; the old top left corner stands until centeringPaperView moves
    // it.
    mPaperRect.setSize(size);
    adjustFitFrame();
    centeringPaperView();
    update();
    // The rulers are brought in line explicitly, because the scroll bars signal only when their
    // value really changes.
    mainScrollDidChange();
}

void TUKLabelMainView::addSubviewWithRootGroup(const std::shared_ptr<TUKRootGroupObjectView>& root)
{
    mRootGroup = root;
    // A null root is allowed and leaves the sheet without objects. The root gets a pointer to this
    // widget as its canvas.
    if (root != nullptr)
        root->setCanvasWidget(this);
    update();
}

void TUKLabelMainView::showRuler(bool show)
{
    // The corner is set only by installInHost, so it may be null when awakeFromNib was called
    // directly.
    for (QWidget* w : {static_cast<QWidget*>(mRulerH), static_cast<QWidget*>(mRulerV), mCorner.data()})
        if (w != nullptr)
            w->setVisible(show);
}

void TUKLabelMainView::updateUnitMMInch()
{
    const TukAppServices* app = TukAppServices::instance();
    // The two numberings differ: the application's unit 2 becomes the rulers' unit 1, and any
    // other value, or no application, becomes 0.
    const int unit = app != nullptr && app->mUnit() == 2 ? 1 : 0;
    if (mRulerH != nullptr)
        mRulerH->setRulerUnit(unit);
    if (mRulerV != nullptr)
        mRulerV->setRulerUnit(unit);
    // The sheet itself shows the unit too, in the paper's size name.
    update();
}

void TUKLabelMainView::updateRuler()
{
    if (mRulerH != nullptr)
        mRulerH->update();
    if (mRulerV != nullptr)
        mRulerV->update();
}

void TUKLabelMainView::loadPaperImage()
{
    // Cleared first, so each early return leaves no picture. Then paintEvent draws neither paper
    // nor shadow, and menuForPoint offers no menu.
    mPaperImage = QImage();
    Label* label = TukLabelDocument::currentLabel();
    AppSettingManager* settings = TukAppServices::settingManager();
    if (label == nullptr || settings == nullptr || settings->getTUKLabelTypeRef() == nullptr
        || settings->getTUKLabelTypeRef()->empty())
        return;
    const char* path = TUKLabelType::getLabelImagePathAtLabelTypeID(label->getLabelTypeID());
    if (path != nullptr && *path != '\0')
        mPaperImage = TukFileRead::readPicture(QString::fromUtf8(path));
}

QString TUKLabelMainView::paperSizeString() const
{
    Label* label = TukLabelDocument::currentLabel();
    if (label == nullptr)
        return {};
    const std::shared_ptr<TUKLabelType> type = TUKLabelType::getLabelTypeAtLabelTypeID(label->getLabelTypeID());
    if (type == nullptr)
        return {};
    const TukAppServices* app = TukAppServices::instance();
    const char* name = app != nullptr && app->mUnit() == 2 ? type->getSizeNameInch() : type->getSizeName();
    return name != nullptr ? QString::fromUtf8(name) : QString();
}

// Paints from bottom to top: background, shadow, paper, area outline, size name, objects, ghosts,
// rubber band. A step moved earlier would be covered by the later ones.
void TUKLabelMainView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!mPaperImage.isNull() && !mPaperRect.isEmpty()) {
        // A soft shadow 6 to the right and 6 down: layers that overlap most in the middle.
        painter.save();
        painter.setPen(Qt::NoPen);
        const QRectF shadow = mPaperRect.translated(6, 6);
        // The layers shrink from 3 outside the shadow rectangle, with corner radius 6, to 2 inside
        // it, with radius 1. Where all six overlap, their alpha of 16 out of 255 adds up to about
        // 32 percent black; at the rim only one layer shows.
        for (int k = 0; k < 6; ++k) {
            painter.setBrush(QColor(0, 0, 0, 16));
            const double grow = 3.0 - k;
            painter.drawRoundedRect(shadow.adjusted(-grow, -grow, grow, grow), 3.0 + grow, 3.0 + grow);
        }
        painter.restore();
        // Our paper pictures have a fixed size: each is fitted to the paper at the zoom, turned a quarter when the
        // label's orientation lays it the other way.
        const bool across = (mPaperImage.width() > mPaperImage.height()) != (mPaperRect.width() > mPaperRect.height());
        // A 600 by 300 picture on a 200 by 400 paper is wide against tall, so it is turned. The
        // stored picture stays unturned, which lets the next paint decide afresh.
        const QImage image = across ? TukComFunc::rotateImage(mPaperImage, 90) : mPaperImage;
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The picture is stretched to fill the rectangle exactly; its own proportions are not
        // kept.
        painter.drawImage(mPaperRect, image);
        painter.restore();
    }
    if (TUKObjectView::outlinesShown())
        drawAreaFrame(painter);
    drawPaperName(painter);

    // The locked pointer keeps the view tree alive until both drawing calls are done.
    if (std::shared_ptr<TUKRootGroupObjectView> root = mRootGroup.lock()) {
        root->drawCanvas(painter);
        root->drawGhosts(painter);
    }

    if (mSelecting) {
        painter.save();
        // The band paints from its own origin, so the painter is moved to its corner first.
        painter.translate(mSelectView.frame().topLeft());
        mSelectView.paint(painter);
        painter.restore();
    }
}

void TUKLabelMainView::drawAreaFrame(QPainter& painter)
{
    if (TukLabelDocument::currentLabel() == nullptr)
        return;
    TukLabelDocument* manager = TukLabelDocument::current();
    const QRectF a = manager->getLabelAreaSizeDidOrient(static_cast<float>(mZoomScale), manager->getLabelFold());
    // The area is relative to the paper and is widened by 1 on each side, so the line runs just
    // outside it. With the paper at (40, 20) and an area of 100 by 50 at (10, 5), the outline
    // starts at (49, 24) and measures 102 by 52.
    const QRectF outline(mPaperRect.x() + a.x() - 1, mPaperRect.y() + a.y() - 1, a.width() + 2, a.height() + 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // Grey and white alternate point by point, so the outline shows on any paper.
    painter.setPen(tukDashedPen(QColor(128, 128, 128), 1.0, {1.0, 1.0}, 0.0));
    painter.drawRect(outline);
    // The pattern repeats every 2, so an offset of 3 acts like 1 and puts the white dashes into
    // the grey gaps.
    painter.setPen(tukDashedPen(Qt::white, 1.0, {1.0, 1.0}, 3.0));
    painter.drawRect(outline);
    painter.restore();
}

void TUKLabelMainView::drawPaperName(QPainter& painter)
{
    const QString name = paperSizeString();
    if (name.isEmpty())
        return;
    QFont font = QApplication::font();
    font.setBold(true);
    // A fixed pixel size: the name does not grow or shrink with the zoom.
    font.setPixelSize(24);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(name);
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Centred under the paper: with the paper at x 100 and 300 wide, a name 80 wide starts at 100
    // + 150 - 40 = 210.
    const QPointF topLeft(mPaperRect.x() + mPaperRect.width() / 2 - width / 2, mPaperRect.bottom() + 14);
    // The extra 1 in width keeps rounding from wrapping or cutting the last character.
    painter.drawText(QRectF(topLeft, QSizeF(width + 1, metrics.height())), Qt::AlignLeft | Qt::AlignTop, name);
    painter.restore();
}

void TUKLabelMainView::makeMenu()
{
    mMenu = new QMenu(this);
    mMenu->setObjectName(QStringLiteral("popupMenu"));
    mMenu->setTitle(QStringLiteral("popupMenu"));
    mMenu->addAction(TukLocalizedString("MENU_NEW_TITLE"), this, [] { mainCommand(kPopupCommands[0]); });
    mMenu->addAction(TukLocalizedString("MENU_PRINT_TITLE"), this, [] { mainCommand(kPopupCommands[1]); });
    mMenu->addSeparator();
    // Kept in a member because menuForPoint enables or disables it each time. Choosing it posts a
    // notification, so this view needs no link to whoever does the pasting.
    mPasteAction = mMenu->addAction(TukLocalizedString("MENU_PASTE_TITLE"), this, [] {
        QVariantMap info;
        info.insert(QString::fromLatin1(TukNoteKey::edit), 5);
        TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectEditNotification),
            QVariant(), info);
    });
    mMenu->addSeparator();
    mMenu->addAction(TukLocalizedString("MENU_PROPERTY_TITLE"), this, [] { mainCommand(kPopupCommands[2]); });
}

QMenu* TUKLabelMainView::menuForPoint(const QPointF& point)
{
    if (mPaperImage.isNull() || !mPaperRect.contains(point))
        return nullptr;
    // Checked at each request, since the clipboard can change between two openings of the same
    // menu.
    mPasteAction->setEnabled(TukComFunc::pasteboardHasContent() && TukComFunc::pasteboardHas(kTukPboardTypeObjectData));
    return mMenu;
}

void TUKLabelMainView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = nullptr;
    if (std::shared_ptr<TUKRootGroupObjectView> root = mRootGroup.lock()) {
        // The root group view is asked first, so the paper's own menu appears only where it
        // returns none.
        menu = root->menuForEvent(event->pos());
        update();
    }
    if (menu == nullptr)
        menu = menuForPoint(event->pos());
    // popup returns at once, unlike exec; the chosen action runs later from the event loop.
    if (menu != nullptr)
        menu->popup(event->globalPos());
}

// Presses on objects are the root group view's; what it leaves starts the rubber band here.
void TUKLabelMainView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Remembered until the release, because a release event does not say which kind of press it
    // ends.
    mClickCount = 1;
    std::shared_ptr<TUKRootGroupObjectView> root = mRootGroup.lock();
    if (root == nullptr || !root->mouseDown(event->position(), event->modifiers(), 1))
        rubberBandDown(event->position());
    update();
    refreshCursor(event->position());
}

void TUKLabelMainView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt sends press, release, double click, release. The first release therefore reports 1 click
    // and the second reports 2.
    mClickCount = 2;
    std::shared_ptr<TUKRootGroupObjectView> root = mRootGroup.lock();
    if (root == nullptr || !root->mouseDown(event->position(), event->modifiers(), 2))
        rubberBandDown(event->position());
    update();
}

void TUKLabelMainView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        std::shared_ptr<TUKRootGroupObjectView> root = mRootGroup.lock();
        // A drag the root declines goes to the band, which ignores it unless a press started one.
        if (root == nullptr || !root->mouseDragged(event->position(), event->modifiers()))
            rubberBandDragged(event->position());
        update();
    }
    refreshCursor(event->position());
}

void TUKLabelMainView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Copied before the reset, so mouseUp gets the count of the press that is ending.
    const int clicks = mClickCount;
    mClickCount = 1;
    if (std::shared_ptr<TUKRootGroupObjectView> root = mRootGroup.lock())
        root->mouseUp(event->position(), clicks);
    // Called even when the root handled the press; without an open band it does nothing.
    rubberBandUp();
    update();
    refreshCursor(event->position());
}

void TUKLabelMainView::refreshCursor(const QPointF& point)
{
    std::shared_ptr<TUKRootGroupObjectView> root = mRootGroup.lock();
    setCursor(root != nullptr ? root->cursorAtPoint(point) : QCursor(Qt::CrossCursor));
}

void TUKLabelMainView::keyReleaseEvent(QKeyEvent* event)
{
    if (std::shared_ptr<TUKRootGroupObjectView> root = mRootGroup.lock()) {
        root->keyUp(event->key(), event->text());
        update();
        // With a root group the key stops here; the base class, which lets the parent have it, is
        // reached only without one.
        return;
    }
    QWidget::keyReleaseEvent(event);
}

// Database fields dragged from the database pane: the object under the pointer takes or refuses them.
void TUKLabelMainView::dragEnterEvent(QDragEnterEvent* event)
{
    std::shared_ptr<TUKRootGroupObjectView> root = mRootGroup.lock();
    if (root == nullptr) {
        event->ignore();
        return;
    }
    // Entering over the paper beside an object must still let the moves reach the object.
    if (root->draggingEnteredAt(event->position(), event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    }
}

void TUKLabelMainView::dragMoveEvent(QDragMoveEvent* event)
{
    std::shared_ptr<TUKRootGroupObjectView> root = mRootGroup.lock();
    // Asked again on each move, so the answer changes as the pointer passes from one object to
    // another.
    if (root != nullptr && root->draggingEnteredAt(event->position(), event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TUKLabelMainView::dropEvent(QDropEvent* event)
{
    std::shared_ptr<TUKRootGroupObjectView> root = mRootGroup.lock();
    if (root != nullptr && root->performDragOperationAt(event->position(), event->mimeData())) {
        event->acceptProposedAction();
        update();
    } else {
        event->ignore();
    }
}

void TUKLabelMainView::rubberBandDown(const QPointF& point)
{
    // Sent before the band opens, so that a plain press outside the objects already cancels the
    // selection.
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kSelectDidCancelNotification));
    mDragStartPoint = point;
    mSelectView.setFrame(QRectF(point, QSizeF(0, 0)));
    mSelecting = true;
    update();
}

void TUKLabelMainView::rubberBandDragged(const QPointF& point)
{
    if (!mSelecting)
        return;
    // Rebuilt from the fixed start point on each move, so no error adds up during a long drag.
    mSelectView.setFrame(TukComFunc::makeRectPointToPoint(mDragStartPoint, point));
    update();
}

void TUKLabelMainView::rubberBandUp()
{
    if (!mSelecting)
        return;
    const QRectF band = mSelectView.frame();
    // Cleared before the notification goes out, so receivers already see isSelecting() as false. A
    // click without a drag still posts a rectangle, of zero size at the pressed point.
    mSelecting = false;
    update();
    // The root group view lies at this view's origin, so the rectangle is in its coordinates too.
    QVariantMap info;
    info.insert(QString::fromLatin1(TukNoteKey::selectRect), band);
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kSelectDidFinishNotification),
        QVariant(), info);
}
