// A minus sign goes in only at the start of the text.
#include "app/base/controls/sIntTextField.h"

sIntTextField::sIntTextField(QWidget* parent)
    : TukFilterTextField(parent)
{
}

bool sIntTextField::acceptChange(qsizetype start, qsizetype length, const QString& replacement)
{
    if (replacement.isEmpty())
        return true;
    for (QChar c : replacement)
        if (!(c >= u'0' && c <= u'9') && !(c == u'-' && start == 0))
            return false;
    return fitsLength(length, replacement, mMaxChar);
}

void sIntTextField::tabPressed()
{
    if (text().isEmpty())
        setIntValue(kNoValue);
    sendAction();
}
