// TukTextView: the in-place editor's text widget. Every change of its text (typing, Backspace and Delete, cut,
// paste, drop, input-method commit) is proposed to the editor's controller first and applied only when it agrees.
#pragma once

#include <QTextEdit>

class TukTextViewController;

class TukTextView : public QTextEdit {
public:
    TukTextView(TukTextViewController* controller, QWidget* parent);

    // Replaces the units [start, start + length) by text once the controller agrees; false when refused.
    bool proposeChange(int start, int length, const QString& text);
    // Paste and drop: plain text only, proposed over the selection.
    void insertFromMimeData(const QMimeData* source) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;

private:
    // The selection, or the unit before (Backspace) or after (Delete) the caret.
    bool deleteAround(bool forward);

    TukTextViewController* mController;
};
