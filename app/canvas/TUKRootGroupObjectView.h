// TUKRootGroupObjectView: the view of a whole label: its top-level object views in stacking order (index 0 at
// the back) kept in step with the core root object's list through one undoable list operation; the page area,
// the selection, grouping, and the Edit and Delete keys.
#pragma once

#include "app/canvas/TUKGridLineView.h"
#include "app/canvas/TUKGroupObjectView.h"
#include "app/canvas/TUKSelectGridFrameView.h"

#include <QPointer>
#include <QWidget>
#include <QtCore/qnamespace.h>

#include <optional>

class Database;
class QCursor;
class QMenu;
class RootLabelObject;

// What the canvas controller hears from its root group view; every notice is optional. Views coming back from the
// stash and views going out are told once per list change, with the last of them.
class RootGroupObjectViewDelegate {
public:
    virtual ~RootGroupObjectViewDelegate() = default;
    virtual void rootGroupObjectDidAddObjectView(TUKObjectView*) {}
    virtual void rootGroupObjectDidRemoveObjectView(TUKObjectView*) {}
    virtual void rootGroupObjectDidMouseDownSelect() {}
    virtual void rootGroupObjectDidMouseDownDeSelect() {}
    virtual void rootGroupObjectDidMouseUpCreateFrame(const QRectF&, std::int64_t, std::int64_t) {}
    virtual void rootGroupObjectDidMouseUpCreatePoint(const QPointF&, const QPointF&, std::int64_t, std::int64_t) {}
    virtual void groupObjectDidKeyDownDelete() {}
};

// Sides of the page area a rectangle lies wholly beyond.
enum TukOverAreaSide : int { kTukOverAbove = 1, kTukOverLeft = 2, kTukOverBelow = 4, kTukOverRight = 8 };

// Stacking order codes.
enum TukOrderCode : std::int64_t { kTukOrderForward = 1, kTukOrderBackward = 2, kTukOrderFront = 3, kTukOrderBack = 4 };

class TUKRootGroupObjectView : public TUKGroupObjectView {
public:
    explicit TUKRootGroupObjectView(LabelObject* root);
    ~TUKRootGroupObjectView() override;

    RootLabelObject* rootObject() const { return mRootObject; }
    // The main window's undo manager (null: changes are made but nothing is recorded).
    void setUndoManager(TUKUndoManager* manager) { mUndoManager = manager; }
    TUKUndoManager* rootUndoManager() const { return mUndoManager; }
    // The widget the tree is drawn in, which hosts the in-place text editor (none for print copies).
    QWidget* canvasWidget() const { return mCanvasWidget; }
    void setCanvasWidget(QWidget* widget) { mCanvasWidget = widget; }

    // Only the frame: the canvas's frame is not a position on the label.
    void setFrame(const QRectF& rect) override;
    // Stores the zoom and hands it to every top-level view.
    void setZoomScale(double scale) override;
    // Gives every top-level view the page-area origin, then stores the area.
    void setPageAreaBounds(const QRectF& area, bool isAutoLayout);
    void setPageAreaBoundsOnly(const QRectF& area) { mPageAreaBounds = area; }
    QRectF pageAreaBounds() const { return mPageAreaBounds; }
    RootGroupObjectViewDelegate* delegate() const { return mDelegate; }
    void setDelegate(RootGroupObjectViewDelegate* delegate) { mDelegate = delegate; }
    bool isCreateMode() const override { return mIsCreateMode; }
    void setCreateMode(bool on, std::int64_t objectType = 0, std::int64_t objectKind = 0);
    std::int64_t createObjectType() const { return mCreateObjectType; }
    std::int64_t createObjectKind() const { return mCreateObjectKind; }

    // The root group view is never selected.
    bool viewSelected() const override { return false; }
    void setViewSelected(bool) override {}

    // Object list: the only operations that change which views belong to the label.
    void updataObjectViewArray(const QList<TUKObjectViewPtr>& views, bool needUndo);
    void addObjectView(const TUKObjectViewPtr& view, bool needUndo);
    // Views put at the front together: one list change, one rebuild of the panes.
    void addObjectViews(const QList<TUKObjectViewPtr>& views, bool needUndo);
    void removeObjectView(const TUKObjectViewPtr& view, bool needUndo);
    void insertObjectView(const TUKObjectViewPtr& view, std::int64_t index, bool needUndo);
    // Puts the views in that order and the core list in the same order.
    void reOrderAllObjectViews(const QList<TUKObjectViewPtr>& views);
    // Rebuilds the view order from the core list (after the side pane reordered it), undoable.
    void updateOrderAllObjectView();
    // Moves the selected views by an order code (1 forward, 2 backward, 3 front, 4 back).
    void orderSelectedObjectView(std::int64_t code, bool needUndo);
    // Views taken out of the label and kept for undo and redo.
    const QList<TUKObjectViewPtr>& stashList() const { return mStashList; }

    // Print state, read by the object views: what the label is drawn for. The canvas keeps it all off; a print
    // job sets it on its own root group view, the image makers only while they draw.
    bool isPrinting() const { return mIsPrinting; }
    void setIsPrinting(bool on) { mIsPrinting = on; }
    bool isMakeThumnail() const { return mIsMakeThumnail; }
    void setIsMakeThumnail(bool on) { mIsMakeThumnail = on; }
    bool isMakePrintImg() const { return mIsMakePrintImg; }
    void setIsMakePrintImg(bool on) { mIsMakePrintImg = on; }
    // The resolution of the printer a print copy draws for (dots per inch); 72 on the canvas.
    double printerResolution() const { return mPrinterResolution; }
    void setPrinterResolution(double dpi) { mPrinterResolution = dpi; }
    // 1 current label, 2 label file, 3 lines of a text file; 0 on the canvas.
    int printMode() const { return mPrintMode; }
    void setPrintMode(int mode) { mPrintMode = mode; }
    // The database whose first table fills merge fields while printing (not owned).
    Database* printDataBase() const { return mPrintDataBase; }
    void setPrintDataBase(Database* database) { mPrintDataBase = database; }
    // The one-record database of the line being printed in mode 3 (not owned).
    Database* filePrintDataBase() const { return mFilePrintDataBase; }
    void setFilePrintDataBase(Database* database) { mFilePrintDataBase = database; }

    // Screen drawing, painter in the root group view's coordinates: every top-level view (content clipped to
    // the page area, outlines), then the selection marks above them all.
    void drawCanvas(QPainter& painter);
    // The selection marks alone; nothing while printing.
    void drawRect(QPainter& painter);
    // Output drawing (print page, label image, thumbnail): the painter's origin is the page area's top-left,
    // y down; no selection marks. Pictures and frames start on a whole device pixel.
    void drawContext(QPainter& painter, TukDrawTarget target);

    // Selection of top-level views.
    QList<TUKObjectViewPtr> selectedObjectViews() const;
    qsizetype countSelectedObjectViews() const { return selectedObjectViews().size(); }
    void allObjectViewsSelect();
    void allObjectViewsDeSelect();
    // Closes an open in-place editor if there is one, else clears the selection.
    void allObjectViewsResetSelect();
    void deActivateTextObject();
    // Selects every view lying wholly inside the rectangle (canvas coordinates); never deselects.
    void selectObjectViewInRect(const QRectF& rect);
    // Tells the side pane which object to show.
    void postUpdateObjectPaneList();
    void addDBFieldID(std::int64_t fieldID, std::int64_t record);
    // A drag over the canvas (canvas coordinates): the top-most view under the point answers; none: refused.
    bool draggingEnteredAt(const QPointF& point, const QMimeData* data) const;
    bool performDragOperationAt(const QPointF& point, const QMimeData* data);

    // Grouping, one undo step each.
    void grouppedObjectViews(const QList<TUKObjectViewPtr>& members);
    void doGroupped(const std::shared_ptr<TUKGroupObjectView>& group, const QList<TUKObjectViewPtr>& members,
        QList<TUKObjectViewPtr> list);
    void doUnGroupped(const std::shared_ptr<TUKGroupObjectView>& group);
    // Every selected view turned (undoably) to the rotation.
    void setRotate(std::int64_t degrees);

    // Placement, one undo step each. The one selected view at an edge or the middle of the page area
    // (0 top, 1 vertical centre, 2 bottom, 3 left, 4 horizontal centre, 5 right).
    void moveAtPosition(std::int64_t code);
    // Two or more selected views lined up on their common box (0 top, 2 bottom, 3 left, 5 right).
    void moveAtAlignment(std::int64_t code);
    // The pull-back rule: a view wholly outside the page area inset by 10 x zoom is brought back so that a
    // strip of 10 x zoom of it shows.
    virtual void checkAndMoveOverAreaObjects();
    // After the paper changed under them: unturned texts that run past the page area are cut to it and moved
    // inside, so a text laid out for the old paper does not print off the label.
    void fitTextsInPageArea();
    // Where r lies wholly outside the area: the sum of the side flags; move (when given) receives r pulled
    // back against that side (or r itself).
    static int checkAndMoveOverArea(const QRectF& r, const QRectF& area, double scale, QRectF* move);
    // The point moved by dx, dy (not beyond the page area's origin) each time it meets a view's origin.
    QPointF pointSolveOverlap(QPointF point, double dx, double dy) const;

    // Edit actions and the Delete key.
    void cut();
    void copy();
    void paste();
    void selectAll();
    // A released key; Delete and Backspace ask the delegate to delete the selection.
    void keyUp(int key, const QString& text);

    // Mouse on the canvas, in canvas coordinates (the root lies at the canvas's origin). A press or drag that
    // answers false was not the root's: the canvas sheet runs its rubber band with it. A release always goes on
    // to the sheet as well. Command is Ctrl here.
    enum TukDragAction : std::uint64_t { kDragNone = 0, kDragArmed = 1, kDragMoving = 2, kDragCreating = 3, kDragResizing = 4 };
    bool mouseDown(const QPointF& point, Qt::KeyboardModifiers modifiers, int clickCount);
    bool mouseDragged(const QPointF& point, Qt::KeyboardModifiers modifiers);
    void mouseUp(const QPointF& point, int clickCount);
    // The menu of the object under the point (which it selects); null: the sheet's own menu applies.
    QMenu* menuForEvent(const QPointF& point);
    // The cursor the canvas shows over the point.
    QCursor cursorAtPoint(const QPointF& point) const;
    void resetMouseAction();
    std::uint64_t dragActionType() const { return mDragActionType; }
    int choiceArrow() const { return mChoiceArrow; }
    // The selected view under the point, else the front-most one; null when none.
    TUKObjectViewPtr selectObjectViewAtPoint(const QPointF& point) const;
    // The rubber band of a create drag.
    void showSelectView() { mSelectView.setHidden(false); }
    void hideSelectView() { mSelectView.setHidden(true); }
    bool isShowSelectView() const { return !mSelectView.isHidden(); }
    QRectF selectViewFrame() const { return mSelectView.frame(); }
    // The ghost line of a line create drag; null outside one.
    const TUKGridLineView* createGridLineView() const { return mGridLineView ? &*mGridLineView : nullptr; }
    // The keep-inside rule for moving every selected ghost by dx, dy.
    bool checkInAreaAfterMoved(double dx, double dy) const;
    // False, with the crossing written, when the segment from p to q crosses the rectangle's border nearest p.
    static bool crossLineInRect(const QRectF& rect, const QPointF& p, const QPointF& q, QPointF* crossPoint);
    // The crossing of two segments; the zero point when they do not cross.
    static QPointF CrossLine(const QPointF& aStart, const QPointF& aEnd, const QPointF& bStart, const QPointF& bEnd);
    // Ghosts of the current gesture; painter in canvas coordinates.
    void drawGhosts(QPainter& painter) const;

private:
    void postEdit(int code);
    void mouseUpDoubleClick(const QPointF& point);
    void mouseUpMoved();
    void mouseUpCreate(const QPointF& point);
    void draggedResize(const QPointF& point, Qt::KeyboardModifiers modifiers);

    std::uint64_t mDragActionType = kDragNone;
    int mChoiceArrow = 0;
    std::weak_ptr<TUKObjectView> mMouseDownObject;
    QPointF mStartDargLocalPoint;
    TUKSelectGridFrameView mSelectView{QRectF()};
    std::optional<TUKGridLineView> mGridLineView;

    RootLabelObject* mRootObject = nullptr;
    QPointer<TUKUndoManager> mUndoManager;
    QPointer<QWidget> mCanvasWidget;
    QRectF mPageAreaBounds;
    RootGroupObjectViewDelegate* mDelegate = nullptr;
    bool mIsCreateMode = false;
    std::int64_t mCreateObjectType = 0;
    std::int64_t mCreateObjectKind = 0;
    QList<TUKObjectViewPtr> mStashList;
    double mPrinterResolution = 72.0;
    bool mIsPrinting = false;
    bool mIsMakeThumnail = false;
    bool mIsMakePrintImg = false;
    int mPrintMode = 0;
    Database* mPrintDataBase = nullptr;
    Database* mFilePrintDataBase = nullptr;
};
