// No length rule: Tab brings any number of digits back into range.
#include "app/base/controls/fontSizeTextField.h"

fontSizeTextField::fontSizeTextField(QWidget* parent)
    : TukFilterTextField(parent)
{
}

bool fontSizeTextField::acceptChange(qsizetype, qsizetype, const QString& replacement)
{
    return tukAllDigits(replacement);
}

void fontSizeTextField::tabPressed()
{
    const int value = getIntValue();
    if (text().isEmpty() || value < 1)
        setIntValue(1);
    else if (value > 144)
        setIntValue(144);
    sendAction();
}
