// Refusal goes through the entry field's own validation, which restores the text and caret of the state before
// the change; the cut at a line break runs only on the user's edits, so a stored multi-line value is not cut by
// merely showing it.
#include "app/dialogs/RecordTextGuard.h"

#include <QLineEdit>

RecordTextGuard::RecordTextGuard(int maxLength, bool refuseFieldCharacters, QObject* parent)
    : QValidator(parent)
    , mMaxLength(maxLength)
    , mRefuseFieldCharacters(refuseFieldCharacters)
{
}

QValidator::State RecordTextGuard::validate(QString& input, int& /*pos*/) const
{
    if (input.size() > mMaxLength || (mRefuseFieldCharacters && fieldStringGuard(input)))
        return Invalid;
    return Acceptable;
}

RecordTextGuard* RecordTextGuard::install(QLineEdit* edit, int maxLength, bool refuseFieldCharacters)
{
    auto* guard = new RecordTextGuard(maxLength, refuseFieldCharacters, edit);
    edit->setValidator(guard);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const qsizetype cut = lineBreakIndex(text);
        if (cut >= 0)
            edit->setText(text.left(cut));
    });
    return guard;
}

bool RecordTextGuard::fieldStringGuard(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0xF0A0 && c.unicode() <= 0xF0B6)
            return true;
    return false;
}

qsizetype RecordTextGuard::lineBreakIndex(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if ((c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029)
            return i;
    }
    return -1;
}
