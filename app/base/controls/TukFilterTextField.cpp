// The edit paths of a line edit that insert text (keys, paste by key or menu, drop, input method) all go
// through shouldChangeText; deletions go through it too, so a rule on every change holds.
#include "app/base/controls/TukFilterTextField.h"

#include "app/base/TukComFunc.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>

#include <algorithm>

// An empty text passes, since the loop finds nothing to reject, so a caller to whom empty matters
// tests it first. Only '0' to '9' count: a sign, a space or a digit of another script fails.
bool tukAllDigits(const QString& text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

TukFilterTextField::TukFilterTextField(QWidget* parent)
    : QLineEdit(parent)
{
    // Qt emits textEdited for the user's edits but not for setText(), so a value put in by
    // setIntValue() does not count as an edit waiting to be sent.
    connect(this, &QLineEdit::textEdited, this, [this] {
        mEdited = true;
        textDidChange();
    });
    connect(this, &QLineEdit::returnPressed, this, [this] { endEditing(); });
}

// The flag is cleared before the action goes out, so a commitEditing() reached from within the
// action returns at once instead of sending again.
void TukFilterTextField::sendAction()
{
    mEdited = false;
    mAction.send();
    emit actionSent();
}

// Finishes a pending edit as Tab would. When tabPressed() has already led to sendAction(), mEdited
// is false and endEditing() is skipped, so the action is not sent twice. The last line clears the
// flag even if neither call did.
void TukFilterTextField::commitEditing()
{
    if (!mEdited)
        return;
    tabPressed();
    if (mEdited)
        endEditing();
    mEdited = false;
}

int TukFilterTextField::getIntValue() const
{
    return TukComFunc::intValueOfString(text());
}

void TukFilterTextField::setIntValue(int value)
{
    setText(QString::number(value));
}

// With a maxChar of 9 and "12345678" in the field, "345" over two selected characters gives 8 - 2
// + 3 = 9 and fits; at the caret it gives 11 and does not. A length beyond the text can make
// newLength negative, which is refused before the cast to unsigned.
bool TukFilterTextField::fitsLength(qsizetype length, const QString& replacement, std::uint64_t maxChar) const
{
    const qsizetype newLength = text().size() - length + replacement.size();
    return static_cast<std::uint64_t>(replacement.size()) <= maxChar && newLength >= 0
        && static_cast<std::uint64_t>(newLength) <= maxChar;
}

// Both ends belong to the range: 23 code units of the private use area.
bool TukFilterTextField::isFieldCharacter(QChar c)
{
    return c.unicode() >= 0xF0A0 && c.unicode() <= 0xF0B6;
}

qsizetype TukFilterTextField::countFieldCharacters(const QString& text)
{
    return std::count_if(text.begin(), text.end(), isFieldCharacter);
}

bool TukFilterTextField::acceptChange(qsizetype, qsizetype, const QString&)
{
    return true;
}

bool TukFilterTextField::shouldChangeText(qsizetype start, qsizetype length, const QString& replacement)
{
    return acceptChange(start, length, replacement);
}

namespace {

// The range a typed or pasted text replaces: the selection, else the caret.
void editRange(const QLineEdit* field, qsizetype* start, qsizetype* length)
{
    // selectionStart() is -1 without a selection, so the caret has to supply the start then.
    if (field->hasSelectedText()) {
        *start = field->selectionStart();
        *length = field->selectedText().size();
    } else {
        *start = field->cursorPosition();
        *length = 0;
    }
}

// Backspace and Delete are also tested as plain keys, so they count as deletions under any
// modifier.
bool isDeletion(const QKeyEvent* event)
{
    return event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Delete)
        || event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord)
        || event->matches(QKeySequence::DeleteEndOfLine) || event->key() == Qt::Key_Backspace
        || event->key() == Qt::Key_Delete;
}

} // namespace

void TukFilterTextField::pasteFiltered()
{
    // insert() is a call from code, which read-only mode does not hold back, so the check has to
    // be made here.
    if (isReadOnly())
        return;
    // A line edit keeps one line: the text up to the first line break goes in, as the field would take it.
    QString text = QGuiApplication::clipboard()->text();
    const qsizetype lineBreak = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineBreak >= 0)
        text.truncate(lineBreak);
    if (text.isEmpty())
        return;
    qsizetype start = 0;
    qsizetype length = 0;
    editRange(this, &start, &length);
    // The text is taken whole or not at all: "12a" pasted where only digits are accepted changes
    // nothing. insert() replaces the selection, the same range the rule was asked about.
    if (shouldChangeText(start, length, text)) {
        insert(text);
        mEdited = true;
        textDidChange();
    }
}

bool TukFilterTextField::event(QEvent* e)
{
    // Tab is caught here because QWidget's event() uses it to move focus before keyPressEvent()
    // would see it. Shift is let through, as Backtab needs it.
    if (e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            tabPressed(); // the key is not consumed: focus moves on
    }
    return QLineEdit::event(e);
}

void TukFilterTextField::keyPressEvent(QKeyEvent* event)
{
    // Taken before the base class sees the key, whose own paste would bypass the rule.
    if (event->matches(QKeySequence::Paste)) {
        pasteFiltered();
        event->accept();
        return;
    }
    qsizetype start = 0;
    qsizetype length = 0;
    editRange(this, &start, &length);
    if (isDeletion(event)) {
        // The range a deletion key removes: the selection, else one unit beside the caret.
        if (length == 0) {
            // With the caret at 3, Backspace asks about start 2, length 1. Backspace at the start
            // and Delete at the end leave length 0, so the rule is not asked.
            if (event->key() == Qt::Key_Backspace && start > 0)
                start -= (length = 1);
            else if (event->key() == Qt::Key_Delete && start < text().size())
                length = 1;
        }
        if (length > 0 && !shouldChangeText(start, length, QString())) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    // isPrint() is false for private use characters, so they are admitted by category; otherwise
    // the field characters would skip the rule.
    const bool printable = !typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint() || c.category() == QChar::Other_PrivateUse; });
    if (printable && !isReadOnly() && !shouldChangeText(start, length, typed)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TukFilterTextField::inputMethodEvent(QInputMethodEvent* event)
{
    // While a composition is still going on the commit string is empty and the event passes
    // unasked; the rule judges only text about to be committed.
    if (!event->commitString().isEmpty()) {
        qsizetype start = 0;
        qsizetype length = 0;
        editRange(this, &start, &length);
        if (!shouldChangeText(start, length, event->commitString())) {
            // The composition ends without reaching the text.
            QInputMethodEvent cleared;
            QLineEdit::inputMethodEvent(&cleared);
            event->accept();
            return;
        }
    }
    QLineEdit::inputMethodEvent(event);
}

void TukFilterTextField::dropEvent(QDropEvent* event)
{
    const QString dropped = event->mimeData() != nullptr ? event->mimeData()->text() : QString();
    // A drop goes in at the mouse position, not at the caret, so the rule is asked about that
    // point with nothing replaced.
    const qsizetype at = cursorPositionAt(event->position().toPoint());
    if (!dropped.isEmpty() && !shouldChangeText(at, 0, dropped)) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

void TukFilterTextField::setShowsContextMenu(bool shows)
{
    // Under NoContextMenu Qt leaves the request to the parent widget, and contextMenuEvent() is
    // not called.
    setContextMenuPolicy(shows ? Qt::DefaultContextMenu : Qt::NoContextMenu);
}

void TukFilterTextField::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // The menu's Paste goes through the rule like the key does.
    for (QAction* action : menu->actions())
        if (action->objectName() == QStringLiteral("edit-paste")) {
            // The line edit's own paste is connected to this action; left in place, it would
            // insert the text unfiltered beside pasteFiltered().
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &TukFilterTextField::pasteFiltered);
        }
    // popup() returns while the menu is still open, so the menu, which the caller of
    // createStandardContextMenu() owns, has to delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
