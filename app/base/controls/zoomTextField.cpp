// An empty or too small zoom becomes 50, a too large one 200.
#include "app/base/controls/zoomTextField.h"

zoomTextField::zoomTextField(QWidget* parent)
    : TukFilterTextField(parent)
{
}

bool zoomTextField::acceptChange(qsizetype, qsizetype length, const QString& replacement)
{
    if (replacement.isEmpty())
        return true;
    return tukAllDigits(replacement) && fitsLength(length, replacement, 3);
}

void zoomTextField::tabPressed()
{
    const int value = getIntValue();
    if (text().isEmpty() || value <= 49)
        setIntValue(50);
    else if (value > 200)
        setIntValue(200);
    sendAction();
}
