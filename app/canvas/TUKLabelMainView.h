// TUKLabelMainView: the sheet the label lies on, the one canvas widget inside the label scroll area. It draws the
// paper with its shadow, the printable-area outline, the paper name and the root group view's objects; keeps the
// paper centred and itself at least as large as the visible area; lays out and scrolls the rulers; runs the
// rubber band that starts outside any object; and offers the background menu.
#pragma once

#include "app/canvas/TUKRulerView.h"
#include "app/canvas/TUKSelectGridFrameView.h"

#include <QImage>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;
class TUKLabelMainView;
class TUKRootGroupObjectView;

// What the canvas controller hears from the main view; every notice is optional.
class LabelMainViewDelegate {
public:
    virtual ~LabelMainViewDelegate() = default;
    // After every centring of the paper.
    virtual void paperViewDidChangePoint(TUKLabelMainView*, const QRectF&) {}
    // After every change of the view's size.
    virtual void lableMainFrameDidChange(TUKLabelMainView*, const QSizeF&) {}
    // When the visible area changed, before the view fits and centres itself again.
    virtual void lableMainDidChangeVisibleFrame(TUKLabelMainView*, const QRectF&) {}
};

class TUKLabelMainView : public QWidget {
    Q_OBJECT

public:
    // The main window's commands that the paper's pop-up menu runs, by slot name: this room cannot name the
    // main window's type. New label, Print, Label properties.
    static constexpr const char* kPopupCommands[] = {"requestNewLabel", "requestPrint", "requestPropertyLabel"};

    explicit TUKLabelMainView(QWidget* parent = nullptr);
    ~TUKLabelMainView() override;

    // Builds the canvas area in the host: the rulers above and left of the scroll area, this view inside it.
    static TUKLabelMainView* installInHost(QWidget* host, QScrollArea* scrollArea);
    // Takes the enclosing scroll area and the rulers, then fits and centres.
    void awakeFromNib(QScrollArea* scrollArea, TUKRulerView* rulerH, TUKRulerView* rulerV);

    QRectF paperRect() const { return mPaperRect; }
    void setPaperRect(const QRectF& rect) { mPaperRect = rect; }
    QImage paperImage() const { return mPaperImage; }
    void setPaperImage(const QImage& image) { mPaperImage = image; }
    LabelMainViewDelegate* delegate() const { return mDelegate; }
    void setDelegate(LabelMainViewDelegate* delegate) { mDelegate = delegate; }
    double zoomScale() const { return mZoomScale; }
    TUKRulerView* rulerH() const { return mRulerH; }
    TUKRulerView* rulerV() const { return mRulerV; }
    QScrollArea* scrollArea() const { return mOnScrollView; }
    // The rubber band is being dragged.
    bool isSelecting() const { return mSelecting; }
    QRectF selectRect() const { return mSelectView.frame(); }

    // Called by the canvas controller.
    void setZoomScale(double zoom);
    void changePaper(const QSizeF& size);
    // The view tree drawn on the paper (held weakly: the controller owns it).
    void addSubviewWithRootGroup(const std::shared_ptr<TUKRootGroupObjectView>& root);
    std::shared_ptr<TUKRootGroupObjectView> rootGroup() const { return mRootGroup.lock(); }
    void showRuler(bool show);
    // Both rulers take the application's unit (inches for unit 2, millimetres otherwise).
    void updateUnitMMInch();
    void updateRuler();

public slots:
    // The Edit menu's standard actions reach the canvas through the focus chain: they go to the root group view
    // (an open in-place editor takes them first, being the focus widget).
    void cut();
    void copy();
    void paste();
    void selectAll();

public:
    // Size and centring.
    void adjustFitFrame();
    void centeringPaperView();
    // The rulers follow the scroll position.
    void mainScrollDidChange();
    // The part of this view the scroll area shows; the whole view without a scroll area.
    QRectF visibleRect() const;
    void loadPaperImage();
    // The label type's size name in the display unit; empty without one.
    QString paperSizeString() const;

    // The background menu for a click at the point (view coordinates): only on the paper; null elsewhere.
    QMenu* menuForPoint(const QPointF& point);
    QMenu* menu() const { return mMenu; }

    // The rubber band; the root group view passes on the presses that hit no object.
    void rubberBandDown(const QPointF& point);
    void rubberBandDragged(const QPointF& point);
    void rubberBandUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeMenu();
    void mainFrameDidChange();
    void drawAreaFrame(QPainter& painter);
    void drawPaperName(QPainter& painter);
    // The cursor of the root group view over the point (the crosshair without one).
    void refreshCursor(const QPointF& point);

    QPointer<QScrollArea> mOnScrollView;
    QPointer<QWidget> mViewport; // the scroll area's, watched for resizes
    QMenu* mMenu = nullptr;
    QAction* mPasteAction = nullptr;
    QImage mPaperImage;
    QRectF mPaperRect;
    double mZoomScale = 1.0;
    LabelMainViewDelegate* mDelegate = nullptr;
    QPointF mDragStartPoint;
    TUKSelectGridFrameView mSelectView{QRectF()};
    bool mSelecting = false;
    int mClickCount = 1; // 2 from a double click's press to its release
    QPointer<TUKRulerView> mRulerH;
    QPointer<TUKRulerView> mRulerV;
    QPointer<QWidget> mCorner;
    std::weak_ptr<TUKRootGroupObjectView> mRootGroup;
    bool mFitting = false; // inside adjustFitFrame: the resize it makes is not a new visible area
};
