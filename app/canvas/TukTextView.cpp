// The editor's text widget: the ways text changes, each turned into one proposal to the controller.
#include "app/canvas/TukTextView.h"

#include "app/canvas/TukTextViewController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

TukTextView::TukTextView(TukTextViewController* controller, QWidget* parent)
    : QTextEdit(parent)
    , mController(controller)
{
    // The edit is one step on the window's stack when the editor closes; no history of its own keystrokes.
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);
}

bool TukTextView::proposeChange(int start, int length, const QString& text)
{
    const std::optional<QString> accepted = mController->shouldChangeText(start, length, text);
    if (!accepted)
        return false;
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    cursor.insertText(*accepted);
    setTextCursor(cursor);
    mController->textDidChange();
    return true;
}

bool TukTextView::deleteAround(bool forward)
{
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return proposeChange(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), QString());
    const int at = cursor.position();
    if (!forward && at > 0)
        return proposeChange(at - 1, 1, QString());
    if (forward && at < document()->characterCount() - 1)
        return proposeChange(at, 1, QString());
    return false;
}

void TukTextView::keyPressEvent(QKeyEvent* event)
{
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int length = cursor.selectionEnd() - start;
    if (event == QKeySequence::Cut) {
        if (cursor.hasSelection()) {
            copy();
            deleteAround(false);
        }
        return;
    }
    if (event == QKeySequence::Undo || event == QKeySequence::Redo)
        return;
    switch (event->key()) {
    case Qt::Key_Backspace:
        deleteAround(false);
        return;
    case Qt::Key_Delete:
        deleteAround(true);
        return;
    case Qt::Key_Tab:
        proposeChange(start, length, QStringLiteral("\t"));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        proposeChange(start, length, QStringLiteral("\n"));
        return;
    default:
        break;
    }
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (printable) {
        proposeChange(start, length, text);
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TukTextView::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty()) {
        const QTextCursor cursor = textCursor();
        proposeChange(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), event->commitString());
        // The composition still shown (if any) stays the input method's business.
        QInputMethodEvent rest(event->preeditString(), event->attributes());
        QTextEdit::inputMethodEvent(&rest);
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

bool TukTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return source != nullptr && source->hasText();
}

void TukTextView::insertFromMimeData(const QMimeData* source)
{
    // Plain text only: a paste or drop never brings formats of its own.
    if (source == nullptr || !source->hasText())
        return;
    const QTextCursor cursor = textCursor();
    proposeChange(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), source->text());
}
