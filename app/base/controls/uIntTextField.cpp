// Both unsigned fields share the digits-and-length rule.
#include "app/base/controls/uIntTextField.h"

// Accepts deletions, and digits within the length limit; uIntTextFieldTab inherits this rule and
// changes only the menu and the moment of reporting.
uIntTextField::uIntTextField(QWidget* parent)
    : TukFilterTextField(parent)
{
}

bool uIntTextField::acceptChange(qsizetype, qsizetype length, const QString& replacement)
{
    if (replacement.isEmpty())
        return true;
    return tukAllDigits(replacement) && fitsLength(length, replacement, mMaxChar);
}

uIntTextFieldTab::uIntTextFieldTab(QWidget* parent)
    : uIntTextField(parent)
{
    setShowsContextMenu(false);
}
