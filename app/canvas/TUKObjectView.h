// TUKObjectView: the canvas view of one core label object. A plain class with a frame in doubles that projects
// the core object at the zoom: every frame change is written into the core object at once.
#pragma once

#include "app/canvas/text/TukAttributedString.h"
#include "core/base/TukTypes.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class CommonProperty;
class LabelObject;
class QAction;
class QColor;
class QMenu;
class QMimeData;
class QPainter;
class QPen;
class TUKGridLineView;
class TUKGroupObjectView;
class TUKRootGroupObjectView;
class TUKSelectGridFrameView;
#include "app/canvas/TUKUndoManager.h"

// What a paint is for; nothing asks the device what it is.
enum class TukDrawTarget { Screen, Thumbnail, Print, PrintImage };

// A pen whose dash lengths and offset are given in points (Qt counts them in pen widths), with flat caps.
QPen tukDashedPen(const QColor& color, double width, const QList<double>& dashInPoints, double offsetInPoints);

// Handle codes of a selected view.
enum TukHandle : int {
    kTukHandleNone = 0,
    kTukHandleTopLeft = 1,
    kTukHandleTopCenter = 2,
    kTukHandleTopRight = 3,
    kTukHandleCenterLeft = 4,
    kTukHandleCenterRight = 5,
    kTukHandleBottomLeft = 6,
    kTukHandleBottomCenter = 7,
    kTukHandleBottomRight = 8,
    kTukHandleStart = 9,
    kTukHandleEnd = 10,
};
inline constexpr int kTukHandleCount = 10;

// Result codes of the refresh operations.
inline constexpr int kTukUpdateOK = 0;
inline constexpr int kTukUpdatePictureFailed = 1000;
inline constexpr int kTukUpdateBarcodeFailed = 2000;
inline constexpr int kTukUpdateFrameFailed = -1;

// One entry of a serial-number snapshot: an object's start number before a print.
struct TukSerialSnapshot {
    unsigned int startNumber = 0;
    tagTUKObjectID objectID;
};
using TukSerialSnapshots = QList<TukSerialSnapshot>;

// The snapshot entry of one object, or null when the snapshot does not hold it.
inline const TukSerialSnapshot* tukFindSerialSnapshot(const TukSerialSnapshots& snapshots, const tagTUKObjectID& id)
{
    for (const TukSerialSnapshot& entry : snapshots)
        if (std::equal(std::begin(entry.objectID.bytes), std::end(entry.objectID.bytes), std::begin(id.bytes)))
            return &entry;
    return nullptr;
}

// A start number advanced by count increments, wrapping within 1 to 99999 however large the count.
inline unsigned int tukSerialCountUp(unsigned int start, std::int64_t count, unsigned int increment)
{
    const std::int64_t steps = (count % 99999) * (increment % 99999);
    const std::int64_t wrapped = ((static_cast<std::int64_t>(start) - 1 + steps) % 99999 + 99999) % 99999;
    return static_cast<unsigned int>(wrapped + 1);
}

class TUKObjectView : public std::enable_shared_from_this<TUKObjectView> {
public:
    // Bound to the object (one counted reference) with its core geometry at scale 1 as frame.
    explicit TUKObjectView(LabelObject* object);
    // Unbound, with a frame (group views made by the group command).
    explicit TUKObjectView(const QRectF& frame);
    virtual ~TUKObjectView();
    TUKObjectView(const TUKObjectView&) = delete;
    TUKObjectView& operator=(const TUKObjectView&) = delete;

    // Geometry. The frame is in the holder's coordinates (the canvas, or the group for members).
    QRectF frame() const { return mFrame; }
    // Places the view and writes the core position and size at the zoom.
    virtual void setFrame(const QRectF& rect);
    // Stores the zoom and rebuilds the frame from the core.
    virtual void setZoomScale(double scale);
    // Stores the page-area origin; with auto layout the view also moves to its core position under it.
    virtual void setOrigin(const QPointF& origin, bool isAutoLayout);
    // Rebuilds the frame from the core position and rotation (after a property dialog or a label change).
    void doUpdateFrame();
    // Undoable rotation about the centre (0, 90, 180, 270; 90 turns counter-clockwise on the y-down canvas).
    virtual void doRotate(int degrees);
    void setRotated(int degrees) { doRotate(degrees); }
    // Writes the core rotation only: no frame change, no undo.
    virtual void setRotatedPropatyOnly(int degrees);
    // The core rotation; 0 without a property.
    int rotated() const;
    // Canvas (holder) point to page-area point and back.
    QPointF convertLocalAreaPoint(const QPointF& point) const { return point - mOrigin; }
    QPointF convertGlobalAreaPoint(const QPointF& point) const { return point + mOrigin; }
    QPointF origin() const { return mOrigin; }
    // The frame at rotation 0 (width and height exchanged at 90 and 270).
    QRectF originalFrame() const { return mOriginalFrame; }
    double zoomScale() const { return mZoomScale; }
    // The frame moved by dx, dy; the view stays.
    QRectF pointMoved(double dx, double dy) const { return mFrame.translated(dx, dy); }
    // Maps the unrotated content box (0, 0, original width, original height) onto the rotated frame box at (0, 0).
    QTransform contentTransform() const;

    // Identity and state.
    LabelObject* object() const { return mObject; }
    CommonProperty* commonProperty() const { return mCommonProperty; }
    int objectType() const;
    tagTUKObjectID objectID() const;
    std::int64_t selectDBRecord() const { return mSelectDBRecord; }
    virtual void setSelectDBRecord(std::int64_t record) { mSelectDBRecord = record; }
    virtual bool viewSelected() const { return mViewSelected; }
    virtual void setViewSelected(bool selected)
    {
        mViewSelected = selected;
        mNeedsDisplay = true;
    }
    bool grouped() const { return mIsGrouped; }
    void setGrouped(bool grouped) { mIsGrouped = grouped; }
    std::int64_t drawFrameStyle() const { return mDrawFrameStyle; }
    void setDrawFrameStyle(std::int64_t style) { mDrawFrameStyle = style; }
    TUKRootGroupObjectView* rootGroupView() const { return mRootGroup; }
    virtual void setRootGroupView(TUKRootGroupObjectView* root) { mRootGroup = root; }
    // The group view that holds this view as a member; null at the top level.
    TUKGroupObjectView* parentGroup() const { return mParentGroup; }
    void setParentGroup(TUKGroupObjectView* group) { mParentGroup = group; }
    // The ghost frame shown while the view is dragged.
    TUKSelectGridFrameView* gridView() const { return mGridView.get(); }
    // The object is the label's default text object.
    bool isDefaultText() const;
    // The root group view has an open in-place text editor.
    bool isEditTextActived() const;
    virtual bool isCreateMode() const;
    // The clipboard holds anything.
    static bool isPasteBoard();
    // Outlines follow the View menu; without a running program they are shown, as the menu starts. The
    // canvas and every object view ask here.
    static bool outlinesShown();
    // Origins closer than one point count as the same place (single precision, as the core stores them).
    static bool samePlace(double a, double b);
    // The undo manager of the root group view (the main window's); null outside a canvas.
    TUKUndoManager* undoManager() const;
    // Records fn as the inverse of the change about to be made, with this view as target.
    void registerUndo(std::function<void()> fn) const;

    // The core object's serialized record for the clipboard; empty on any failure.
    QByteArray doSerialize() const;
    virtual QString description() const;

    // Drawing: the painter is in the view's own coordinates (frame top-left at 0, 0, y down, zoomed units).
    virtual void paint(QPainter& painter, TukDrawTarget target);
    // paint shows nothing outside the frame: it clips itself where its content would leave it.
    virtual bool clipsOwnDrawing() const { return false; }
    // The clip of every walk that draws the view, screen and print alike: nothing outside the page area (given in
    // the view's coordinates), nor outside the view's own box but for a group's and a line's (too thin to clip).
    void clipToShownArea(QPainter& painter, const QRectF& page) const;
    // Whether clipToShownArea sets any clip for the page area.
    bool clipsToShownArea(const QRectF& page) const;
    // The canvas drawing of a top-level view, painter as for paint: the content clipped to the page area, then
    // the grey outline of an unselected view when outlines are shown. The selection marks come from the root.
    void drawRect(QPainter& painter);
    // The grey outline of the bounds; a group has none of its own.
    virtual void drawOutlineFrame(QPainter& painter);
    // The selection frame and handles of a selected view, the outline of an unselected one.
    void drawSelectOutlineFrame(QPainter& painter);

    // Handles, in the view's own coordinates: each enabled one a box of 8 by 8 flush with the bounds.
    virtual void settingAllowArea();
    void setEnableAllAreaBound(bool on);
    void setEnableAllPointBound(bool on);
    // The point (holder coordinates) hits the view; lines measure their distance instead.
    virtual bool isHitPoint(const QPointF& point) const { return mFrame.contains(point); }
    // The view lies wholly inside the rectangle (holder coordinates).
    bool isInFrame(const QRectF& rect) const { return rect.contains(mFrame); }
    // The handle rectangle of a code (1 to 10); empty when that handle is off.
    QRectF handleArea(int code) const;
    bool isHandleEnabled(int code) const;
    // The first handle (lowest code) whose rectangle holds the point (own coordinates); 0 when none.
    int arrowTypeAtPoint(const QPointF& point);
    static constexpr double kDragAreaW = 8.0;
    static constexpr double kDragAreaH = 8.0;

    // The contract the kinds replace.
    virtual bool isFlipped() const { return true; }
    virtual int changePropertySetting(double scale);
    virtual int updataImageWithScale(double scale);
    virtual std::int64_t itemType() const { return 0; }
    virtual void didSetFrame() {}
    virtual bool isTextDrawType() const { return false; }
    virtual QString settingFullFontName() const { return {}; }
    virtual bool isEnableSerial() const { return false; }
    virtual bool isLineObject() const { return false; }
    virtual bool isActivedText() const { return false; }
    virtual bool isBarcodeConnectDataBase() const { return false; }
    virtual bool isSupportDataBase() const { return false; }
    virtual bool isConnectDataBase() const { return false; }
    virtual std::int64_t maxDataBaseFieldID() const { return 0; }
    virtual std::int64_t countDataBaseFieldID() const { return 0; }
    // Line ends in page-area coordinates; (0, 0) for anything but a line.
    virtual void getStartPoint(QPointF* start, QPointF* end) const;
    virtual void getGlobalStartPoint(QPointF* start, QPointF* end) const { getStartPoint(start, end); }
    virtual void setGlobalStartPoint(const QPointF&, const QPointF&) {}
    virtual void setStartPointWithFrame(const QRectF&) {}
    // The frame enlarged by the line width (lines); the frame for the others.
    virtual QRectF frameWithLineWide() const { return mFrame; }
    // A line member turned with its group: rotation and the frame it is placed in.
    virtual void doRotateFrame(int degrees, const QRectF& rect);
    // Ends in-place text editing and writes the text to the core (text views).
    virtual void hideText() {}
    // Opens the in-place text editor (text views).
    virtual void showText() {}
    // The text that merge fields go into (a text's words, a barcode's data); nothing for the other kinds.
    virtual std::optional<TukAttributedString> getTextWithNString() const { return std::nullopt; }
    virtual void setTextWithNString(const TukAttributedString&) {}
    // Undoable: records the current text, then setTextWithNString. No redraw is asked for.
    void doSetText(const TukAttributedString& text);
    // Appends a merge field to the text and shows the record; refused with an alert at the kind's limit, and
    // without one by a kind that takes no fields. False when nothing was inserted.
    virtual bool addDBField(std::int64_t fieldID, std::int64_t record);
    // A database field dragged over or dropped on the view (text and barcode views take them).
    virtual bool draggingEntered(const QMimeData*) const { return false; }
    virtual bool performDragOperation(const QMimeData*) { return false; }
    // Undoable resize to the frame.
    virtual void doChangeFrame(const QRectF& rect);
    void doUpdate() { doUpdateToDisplay(true, mZoomScale); }
    // Rebuilds the content at the scale; the result code of the refresh.
    virtual int doUpdateToDisplay(bool display, double scale);
    virtual int doUpdateToDisplay(bool display, double scale, bool isErrorThrough);
    // Whether the view was marked for redrawing since the canvas last cleared the mark; a new mark also asks the
    // canvas widget to repaint.
    bool needsDisplay() const { return mNeedsDisplay; }
    void setNeedsDisplay(bool on);

    // Serial numbers (text and barcode views fill these in).
    virtual void countUpSerialNumber(bool) {}
    virtual void countUpSerialNumberAtCount(std::int64_t, bool) {}
    // Appends the start number of each view with serial numbering on; puts them back from such a snapshot.
    virtual void backupSerialNumber(TukSerialSnapshots&) {}
    virtual void restoreSerialNumber(const TukSerialSnapshots&, bool) {}

    // The ghost shown while the view is moved or resized, in the holder's coordinates. The drag action code 1
    // (a move) gives the ghost the closed-hand cursor.
    virtual void showGridFrame(std::uint64_t dragAction);
    void hideGridFrame();
    bool isShowGridFrame() const;
    virtual QRectF gridLineRect() const;
    virtual void moveGridFrame(double dx, double dy);
    // The ghost of a line view; null for the others.
    virtual TUKGridLineView* gridLineView() const { return nullptr; }
    // The shown ghost; painter in the holder's coordinates.
    void drawGridFrame(QPainter& painter) const;

    // Undoable edits of the mouse and the placement commands.
    void doMove(const QRectF& rect);
    void doMove(const QRectF& rect, const QPointF& origin);
    // New line ends in the holder's coordinates (nothing but a line has ends).
    void doChangeLine(const QPointF& start, const QPointF& end);

    // Context menu: built on first use, its actions kept by localisation key.
    QMenu* makeMenuForEvent();
    QMenu* menu() const { return mMenu.get(); }
    QAction* menuAction(const char* key) const;
    void makeMenu();
    // Each kind adds its items: its own first item where it has one, the common items, the property item.
    virtual void addObjectMenuItem();
    void addCommonMenuItem();
    void addPropertyMenuItem();
    QAction* makeMenuItem(const char* key, std::function<void()> action);
    void makeSubMenuItem(const char* titleKey, const QList<std::pair<const char*, std::function<void()>>>& items);
    void setEnableMenuItem(bool enabled, const char* key);
    void menuAllEnable();
    // Several views selected; isDiffObject: of more than one kind.
    virtual void disableObjectMenuItem(bool, bool) {}
    void menuCut();
    void menuCopy();
    void menuPaste();
    void menuDelete();
    void menuOrderToFront();
    void menuOrderToBack();
    void menuOrderMostToFront();
    void menuOrderMostToBack();
    void menuGrouping();
    void menuUnGrouping();
    void menuPropety();
    // Asks the main window for this object's change dialog; the kinds with a dialog of their own run it.
    virtual void menuChangeDialog();

    // Undoable placement setters of property dialogs; position before rotation.
    void setUndoObjectRotate(int degrees) { doRotate(degrees); }
    void setUndoPositionX(float x, float y, int rotate);
    // Undoable move to a page-area point given at the scale.
    void doMoveLocalPointX(double x, double y, double scale);

protected:
    void setHandleArea(int code, const QRectF& rect);
    void placeLineInFrame(const QRectF& rect);
    // Undoable: a line's ends (holder coordinates) under a page-area origin.
    void doMoveLineEnds(const QPointF& start, const QPointF& end, const QPointF& origin);
    void bindObject(LabelObject* object);
    void releaseObject();
    void markNeedsDisplay();
    void setFrameOnly(const QRectF& rect) { mFrame = rect; }
    void setOriginalFrame(const QRectF& rect) { mOriginalFrame = rect; }
    void setZoomScaleOnly(double scale) { mZoomScale = scale; }
    // The core position at the zoom, page-area relative.
    QPointF corePosition(double scale) const;
    QSizeF coreSize(double scale) const;

private:
    LabelObject* mObject = nullptr;
    CommonProperty* mCommonProperty = nullptr;
    QPointF mOrigin;
    QRectF mFrame;
    QRectF mOriginalFrame;
    double mZoomScale = 1.0;
    std::int64_t mSelectDBRecord = 0;
    bool mViewSelected = false;
    bool mIsGrouped = false;
    bool mNeedsDisplay = false;
    std::int64_t mDrawFrameStyle = 0;
    TUKRootGroupObjectView* mRootGroup = nullptr;
    TUKGroupObjectView* mParentGroup = nullptr;
    std::unique_ptr<TUKSelectGridFrameView> mGridView;
    std::unique_ptr<QMenu> mMenu;
    QList<std::pair<QByteArray, QAction*>> mMenuActions; // by localisation key
    // Handles 1 to 10 at index code - 1; a new view has the eight box handles.
    bool mHandleEnabled[kTukHandleCount] = {true, true, true, true, true, true, true, true, false, false};
    QRectF mHandleArea[kTukHandleCount];
    mutable QPointer<TUKUndoManager> mRegisteredWith; // where this view's inverse calls are
};

using TUKObjectViewPtr = std::shared_ptr<TUKObjectView>;
