// A stand-in canvas controller: plays a selection, an object count and the in-place text editor's state.
#pragma once

#include "app/canvas/TUKLabelViewController.h"

// Plays the canvas: a test fills the public fields and the shell's questions are answered from
// them, while label loads and editor closings are counted. Changing a field posts no notification,
// so a test that needs the shell to react must post one itself.
class FakeLabelViewController : public TUKLabelViewController {
public:
    QList<QByteArray> selected;
    int count = 0;
    bool editing = false;
    TukTextRange range;
    bool supportsDatabase = false;
    QWidget* root = nullptr;
    int loads = 0;
    int editorsClosed = 0;

    void loadLabel() override { ++loads; }
    QWidget* rootGroup() const override { return root; }
    QList<QByteArray> selectedObjectUUID() const override { return selected; }
    int objectCount() const override { return count; }
    bool isEditTextActived() const override { return editing; }
    // Without an open editor the answer is an empty range, whatever range holds.
    TukTextRange selectedRangeActivedEditText() const override { return editing ? range : TukTextRange{}; }
    bool isSelectObjectSupportDataBase() const override { return supportsDatabase; }
    void deActivateTextObject() override { ++editorsClosed; }
};
