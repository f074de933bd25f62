// The length rule holds for every change here, deletions included.
#include "app/base/controls/charTextField.h"

#include <algorithm>

// Refuses merge-field characters and over-long results, and sends the action on Return or, when so
// set, on each edit.
charTextField::charTextField(QWidget* parent)
    : TukFilterTextField(parent)
{
}

bool charTextField::acceptChange(qsizetype, qsizetype length, const QString& replacement)
{
    if (std::any_of(replacement.begin(), replacement.end(), isFieldCharacter))
        return false;
    // The replaced part is taken off first: with 512 units full, typing over 10 selected ones with
    // 10 still gives 512.
    const auto newLength = static_cast<std::uint64_t>(text().size() - length + replacement.size());
    return mMaxChar == 0 || newLength <= mMaxChar;
}

void charTextField::textDidChange()
{
    if (mUseDidChange)
        sendAction();
}

void charTextField::endEditing()
{
    sendAction();
}
