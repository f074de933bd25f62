// The first link (a stepper) holds the range; the field follows it on every edit.
#include "app/base/controls/myTextField.h"

#include "app/base/controls/TukLinks.h"

// Keeps a digits field and its two links in step: an accepted edit is clamped to the first link's
// range, copied to both links and then reported.
myTextField::myTextField(QWidget* parent)
    : TukFilterTextField(parent)
{
}

void myTextField::setLinks(QWidget* link1, QWidget* link2)
{
    linkObject1 = link1;
    linkObject2 = link2;
}

bool myTextField::acceptChange(qsizetype, qsizetype length, const QString& replacement)
{
    // Deletions always pass, so the field can be emptied while typing.
    if (replacement.isEmpty())
        return true;
    return tukAllDigits(replacement) && fitsLength(length, replacement, mMaxChar);
}

void myTextField::copyToLinks(int value)
{
    TukLinks::setIntValue(linkObject1, value);
    TukLinks::setIntValue(linkObject2, value);
}

void myTextField::textDidChange()
{
    // The base's version is named because this class's own getIntValue() would copy the value to
    // the links before it is clamped.
    int value = TukFilterTextField::getIntValue();
    if (const auto range = TukLinks::range(linkObject1)) {
        // In a range of 1 to 59, 75 becomes 59, and an emptied field, read as 0, becomes 1.
        if (value < range->first)
            setIntValue(value = range->first);
        else if (value > range->second)
            setIntValue(value = range->second);
    }
    copyToLinks(value);
    sendAction();
}

void myTextField::endEditing()
{
    // Return sends no action here; each edit has already sent it.
    copyToLinks(TukFilterTextField::getIntValue());
}

int myTextField::getIntValue()
{
    const int value = TukFilterTextField::getIntValue();
    copyToLinks(value);
    return value;
}
