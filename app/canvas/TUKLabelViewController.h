// The label canvas controller: builds the view tree of the current label on the main view, keeps it in step with
// the zoom and the paper, hears the canvas commands of the notification centre, and answers what the main window
// asks of the canvas (selection, text editing, object count). The queries are virtual so that a stand-in can play
// a canvas state.
#pragma once

#include "app/canvas/TUKLabelMainView.h"
#include "app/canvas/TUKRootGroupObjectView.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <memory>

class GroupLabelObject;
class Label;
class QUndoStack;
class QWidget;
struct TukNotification;

struct TukTextRange {
    qsizetype location = 0;
    qsizetype length = 0;
};

class TUKLabelViewController : public QObject, public RootGroupObjectViewDelegate, public LabelMainViewDelegate {
    Q_OBJECT

public:
    // A label holds at most this many objects, each member of a group counted.
    static constexpr qsizetype kMaxObjects = 20;

    explicit TUKLabelViewController(QObject* parent = nullptr);
    ~TUKLabelViewController() override;

    // The canvas sheet of the main window; the controller becomes its delegate.
    void setLabelMainView(TUKLabelMainView* view);
    TUKLabelMainView* labelMainView() const { return mLabelMainView; }

    // Builds the canvas for the current label (as a new label) and gives the document manager the thumbnail;
    // once, when the main window is first shown.
    virtual void loadLabel();
    // The canvas widget that shows the root group view; null while there is none.
    virtual QWidget* rootGroup() const;
    // The selected objects' 16-byte identifiers in view order; empty when nothing is selected.
    virtual QList<QByteArray> selectedObjectUUID() const;
    virtual int objectCount() const;
    virtual bool isEditTextActived() const;
    // The selection of the open in-place editor; 0, 0 without one.
    virtual TukTextRange selectedRangeActivedEditText() const;
    // The open in-place editor's own history, which Undo and Redo act on while it is open; null without one.
    virtual QUndoStack* activedEditUndoStack() const;
    // Exactly one object selected and it takes merge fields.
    virtual bool isSelectObjectSupportDataBase() const;
    // Closes the in-place text editor and keeps its text.
    virtual void deActivateTextObject();
    // The format command: the font keys present ("fontName", "fontSize", "fontBold", ... "fontPosition") applied
    // to every selected view that shows text, as one undo step.
    virtual void selectedObjectChangeFontAttribute(const QVariantMap& attributes);

    // The root group view of the current label; null before loadLabel.
    TUKRootGroupObjectView* rootGroupView() const { return mRootGroupView.get(); }
    // Builds the view tree of a label at scale 1 (views of unknown kinds and empty groups are skipped).
    static std::shared_ptr<TUKRootGroupObjectView> createRootGroupView(Label* label);
    // Rebuilds the root group view of the current label at the current zoom, as for an opened label.
    void rebuildRootGroupView() { loadCurrentLabel(false); }

    // Zoom: device scale times the chosen percentage. Setting it moves the paper, the page area and every view.
    double zoomScale() const { return mZoomScale; }
    void setZoomScale(double zoom);
    // The application's zoom setting is "Auto".
    bool isZoomScaleAuto() const;
    // The first of 100, 75, 50 and 25 % at which the paper fits strictly inside the visible canvas; 1.0 if none.
    double zoomScaleAtAuto() const;
    // The same against a visible size; 0 when no candidate fits.
    static double autoZoomFor(const QSizeF& visible);
    // The page area (the printable area) at the zoom in the main view's coordinates; empty without a label.
    QRectF pageAreaBound(double zoom) const;

    // Building the canvas: a new label (true) selects its one default text and opens its editor.
    void loadCurrentLabel(bool isNewLabel);
    // After a change of the label's type, size, margins or orientation; all also refreshes every view.
    void updateCurrentLabel(bool all = true);
    std::shared_ptr<TUKRootGroupObjectView> loadWithRootGrouphLabelObject(Label* label, double scale) const;
    static TUKObjectViewPtr loadWithLabelObject(LabelObject* object, double scale, const QRectF& pageArea);
    // A group's view around its members' views; null for a group without any.
    static TUKObjectViewPtr loadWithGroupLabelObject(GroupLabelObject* group);

    // The label drawn into a grey image of area x scale pixels, white ground, no selection marks; the caller
    // gives the root group view back its page area and zoom. Null when the image cannot be made.
    QImage imageWithRootGroup(TUKRootGroupObjectView* root, const QSizeF& areaSize, double scale) const;
    // The 48 by 24 thumbnail of the current label: magenta, the unfolded label area white and centred, the label
    // drawn over it. Null without a canvas.
    QImage imageOfThumbnail();

    // What the controller posts.
    void postDidCreateNotification(std::int64_t kind);
    void postDidDeleteNotification();
    void postDidSelectNotification();
    void postDidDeSelectNotification();

    // RootGroupObjectViewDelegate.
    void rootGroupObjectDidAddObjectView(TUKObjectView* view) override;
    void rootGroupObjectDidRemoveObjectView(TUKObjectView* view) override;
    void rootGroupObjectDidMouseDownSelect() override;
    void rootGroupObjectDidMouseDownDeSelect() override;
    // LabelMainViewDelegate.
    void paperViewDidChangePoint(TUKLabelMainView* view, const QRectF& paper) override;
    void lableMainFrameDidChange(TUKLabelMainView* view, const QSizeF& size) override;
    void lableMainDidChangeVisibleFrame(TUKLabelMainView* view, const QRectF& visible) override;
    // The top-level or member view of an object; null when none.
    TUKObjectViewPtr objectViewAtUUID(const QByteArray& id) const;
    // The main window's undo manager; null without a main window.
    TUKUndoManager* undoManager() const;
    // The undo stack the canvas records on (tests may give their own; null: the main window's).
    void setUndoStack(QUndoStack* stack) { mUndoStack = stack; }
    // A merge field from the Insert menu or a drop ("fieldID", optional "objectID"): into the one selected object.
    void objextFieldIDNotification(const QVariantMap& userInfo);

    // Object commands. Create arms the canvas for a drag ("objectType", "illustType"); a decorative frame is made
    // at once over the whole page area.
    void objectCreateNotification(const QVariantMap& userInfo);
    // A rectangle or a line dragged out on the canvas (canvas coordinates): the object is made unless the label
    // holds 20 objects already (groups counted by their members) or its create dialog is cancelled.
    void rootGroupObjectDidMouseUpCreateFrame(const QRectF& frame, std::int64_t kind, std::int64_t item) override;
    void rootGroupObjectDidMouseUpCreatePoint(const QPointF& start, const QPointF& end, std::int64_t kind,
        std::int64_t item) override;
    // A new object of the kind in the frame (canvas coordinates), on the label and selected; null when refused.
    TUKObjectViewPtr newObjectView(std::int64_t kind, int item, const QRectF& frame);
    // The create dialog of the new object's kind; true: make it. Kinds without a dialog answer true.
    virtual bool showCreatePropertyDialog(LabelObject* object);
    // The Delete key and the delete command: asks, then removes the selection as one step.
    void groupObjectDidKeyDownDelete() override;
    void removeObjectViewAtSelected();
    // The view's merge fields would take the label beyond 22.
    bool overLabelFieldIDCount(const TUKObjectView* view) const;

    // Clipboard commands of "ObjectEditNotification" ("edit" 3 cut, 4 copy, 5 paste, 6 select all, 7 delete).
    void objextEditNotification(const QVariantMap& userInfo);
    // The selected views' object records in selection order.
    QList<QByteArray> serializeObjectViewAtSelected() const;
    // True when the records must not be pasted; error: 0, -1001 too many objects, -1002 too many merge fields.
    bool prePasteCheckObjectCountOver(const QList<QByteArray>& records, int* error) const;
    // A new core object read from one record (one counted reference); null when it cannot be read.
    LabelObject* deSerializeObjectViewArray(const QList<QByteArray>& records, qsizetype index, bool increment) const;
    // Adds the objects and their views to the label, selected, as one undo step.
    void pasteSerializedObjectArray(const QList<QByteArray>& records);
    // Where a pasted object goes (page-area coordinates at the zoom): off any like object it would cover.
    QPointF objectPasteddMovePoint(LabelObject* object) const;

private:
    // Hears the format command of the toolbar and the Format menu.
    void observeFontAttributes();
    // The zoom the application's view state asks for ("Auto" shows 100 % until the canvas fits it).
    double zoomFromSettings() const;
    void observe();
    void listenToUndoManager();

    // Notification handlers.
    void objectUpdateNotification(const TukNotification& note);
    void selectFinishNotification(const TukNotification& note);
    void objectSelectionNotification(const TukNotification& note);
    void objectOrderPositionNotification(const TukNotification& note);
    void objextRotateNotification(const TukNotification& note);
    void objextGroupNotification(const TukNotification& note);
    void objextZoomNotification(const TukNotification& note);
    // The object and clipboard commands.
    void observeObjectCommands();
    void objectMovePositionNotification(const TukNotification& note);
    void objextAlignmentNotification(const TukNotification& note);
    void copySelection();
    void pasteFromClipboard();
    void changeDBRecodeNotification(const TukNotification& note);
    void mainUIDidShowNotification();
    void undoDidChange();

    std::shared_ptr<TUKRootGroupObjectView> mRootGroupView;
    QPointer<TUKLabelMainView> mLabelMainView;
    QPointer<TUKUndoManager> mListenedManager;
    double mZoomScale = 1.0;
    QUndoStack* mUndoStack = nullptr;
    bool mLoaded = false; // loadLabel has run: New and Open replace the view tree from then on
};

// The undoable setters of the current label's own properties; each records the inverse with the controller as
// target (nothing is recorded without an undo manager) and then writes the core label.
namespace LabelUndoSetter {
void setCategory(TUKLabelViewController& controller, int category);
void setLabelTypeID(TUKLabelViewController& controller, unsigned int labelTypeID);
void setOrient(TUKLabelViewController& controller, int orientation);
void setFolding(TUKLabelViewController& controller, int folding);
void setBrightness(TUKLabelViewController& controller, short density);
void setPrioritizeSetting(TUKLabelViewController& controller, unsigned char prioritize);
void setSize(TUKLabelViewController& controller, float width, float height);
void setMargin(TUKLabelViewController& controller, float top, float bottom, float left, float right);
} // namespace LabelUndoSetter
