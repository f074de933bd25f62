// One separator at most: a second one is refused unless the change replaces the one there.
#include "app/base/controls/positionTextField.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"

#include <QRegularExpression>

positionTextField::positionTextField(QWidget* parent)
    : TukFilterTextField(parent)
{
}

void positionTextField::setInchUnit(bool inch, const TukBundle* bundle)
{
    unit_inch = inch;
    nsBundle = bundle;
}

QChar positionTextField::separator() const
{
    const TukBundle& b = nsBundle != nullptr ? *nsBundle : TukBundle::mainBundle();
    const QString s = b.localizedString(QStringLiteral("STR_PRIOD"));
    return s.isEmpty() ? QChar(u'.') : s.at(0);
}

bool positionTextField::acceptChange(qsizetype start, qsizetype length, const QString& replacement)
{
    if (replacement.isEmpty())
        return true;
    if (!fitsLength(length, replacement, 6))
        return false;
    const QChar s = separator();
    const QString current = text();
    const qsizetype at = current.indexOf(s);
    // The separator already there counts only when it lies outside the range being replaced.
    bool heldOutside = false;
    for (qsizetype i = at; i >= 0; i = current.indexOf(s, i + 1))
        if (i < start || i >= start + length)
            heldOutside = true;
    const bool insertionAtStart = start == 0 && length == 0;
    for (QChar c : replacement) {
        if (c >= u'0' && c <= u'9')
            continue;
        if (c != s || insertionAtStart || heldOutside)
            return false;
    }
    return true;
}

double positionTextField::getDoubleValue() const
{
    QString t = text();
    if (t.isEmpty())
        return 0;
    t.replace(separator(), u'.');
    // The leading number, as much of the text as reads as one.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[-+]?(\d+\.?\d*|\.\d+))"));
    const QRegularExpressionMatch m = number.match(t);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

void positionTextField::setDoubleValue(double value, const QString& formatKey)
{
    setText(TukComFunc::getPositionValueString(value, formatKey, nsBundle));
}

void positionTextField::tabPressed()
{
    setDoubleValue(text().isEmpty() ? 0.0 : getDoubleValue(),
        unit_inch ? QStringLiteral("%.2f") : QStringLiteral("%.1f"));
    sendAction();
    mChange = false;
}
