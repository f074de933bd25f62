// The label canvas controller: builds the view tree of the current label and answers what the main window asks
// of the canvas (selection, text editing, object count). The queries are virtual so that a stand-in can play a
// canvas state.
#pragma once

#include "app/canvas/TUKRootGroupObjectView.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <memory>

class Label;
class QUndoStack;
class QWidget;

struct TukTextRange {
    qsizetype location = 0;
    qsizetype length = 0;
};

class TUKLabelViewController : public QObject, public RootGroupObjectViewDelegate {
    Q_OBJECT

public:
    explicit TUKLabelViewController(QObject* parent = nullptr);
    ~TUKLabelViewController() override;

    // Builds the canvas for the current label; once, when the main window is first shown.
    virtual void loadLabel();
    // The canvas widget that shows the root group view; null while there is none.
    virtual QWidget* rootGroup() const;
    // The selected objects' 16-byte identifiers in view order; empty when nothing is selected.
    virtual QList<QByteArray> selectedObjectUUID() const;
    virtual int objectCount() const;
    virtual bool isEditTextActived() const;
    // The selection of the open in-place editor; 0, 0 without one.
    virtual TukTextRange selectedRangeActivedEditText() const;
    // Exactly one object selected and it takes merge fields.
    virtual bool isSelectObjectSupportDataBase() const;
    // Closes the in-place text editor and keeps its text.
    virtual void deActivateTextObject();

    // The root group view of the current label; null before loadLabel.
    TUKRootGroupObjectView* rootGroupView() const { return mRootGroupView.get(); }
    // Builds the view tree of a label at scale 1 (views of unknown kinds and empty groups are skipped).
    static std::shared_ptr<TUKRootGroupObjectView> createRootGroupView(Label* label);
    // Rebuilds the root group view of the current label at the current zoom (a new or opened label).
    void rebuildRootGroupView();
    // The zoom factor: device scale times the chosen percentage; the views are rebuilt at it.
    double zoomScale() const { return mZoomScale; }
    void setZoomScale(double zoom);
    // The top-level or member view of an object; null when none.
    TUKObjectViewPtr objectViewAtUUID(const QByteArray& id) const;
    // The main window's undo manager; null without a main window.
    TUKUndoManager* undoManager() const;
    // The undo stack the canvas records on (tests may give their own; null: the main window's).
    void setUndoStack(QUndoStack* stack) { mUndoStack = stack; }
    // A merge field from the Insert menu or a drop ("fieldID", optional "objectID"): into the one selected object.
    void objextFieldIDNotification(const QVariantMap& userInfo);

private:
    // The zoom the application's view state asks for ("Auto" shows 100 % until the canvas fits it).
    double zoomFromSettings() const;
    void layoutRootGroupView();

    std::shared_ptr<TUKRootGroupObjectView> mRootGroupView;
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
