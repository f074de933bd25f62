// The label canvas controller: what the main window asks of the canvas (selection, text editing, object count).
// The canvas subsystem fills it; until then it answers "no canvas content". The queries are virtual so that
// a stand-in can play a canvas state.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

class QWidget;

struct TukTextRange {
    qsizetype location = 0;
    qsizetype length = 0;
};

class TUKLabelViewController : public QObject {
    Q_OBJECT

public:
    explicit TUKLabelViewController(QObject* parent = nullptr);

    // Builds the canvas for the current label; once, when the main window is first shown.
    virtual void loadLabel();
    // The root group view of the current label; null while there is none.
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
};
