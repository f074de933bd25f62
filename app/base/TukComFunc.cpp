// The core's data as text: strings to and from the core, numbers and versions in text, merge-field
// identifiers and the names of their fields. None shows an alert; failures come back as empty results.
#include "app/base/TukComFunc.h"

#include "app/base/TukBundle.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

// Stateless conversions between the core's values and the interface's text. Versions are cut at
// their dots from the right and each part goes through intValueOfString(). Field indexes and
// identifiers map through two mirrored functions, and a stored field name is matched to a
// localisation key that the main bundle turns into the text shown.
QString pathExtension(const QString& text)
{
    const qsizetype dot = text.lastIndexOf(u'.');
    return dot < 0 ? QString() : text.mid(dot + 1);
}

QString deletingPathExtension(const QString& text)
{
    const qsizetype dot = text.lastIndexOf(u'.');
    return dot < 0 ? text : text.left(dot);
}

// The position sets the key number: 姓 is fourth and gives ADDRESS_FIELD04. Names are compared
// exactly with the stored ones, so neither order nor spelling may change alone.
const std::array<const char*, 22> kAddressFieldNames = {"称号", "名", "ミドルネーム", "姓", "職業", "所属先",
    "住所1", "住所2", "市町村", "都道府県", "郵便番号", "国", "自宅", "勤務先", "ファックス", "ボイスメール", "その他1",
    "その他2", "その他3", "その他4", "その他5", "その他6"};

} // namespace

QString TukComFunc::getNSStringFromLPTSTR(const char* text)
{
    return text == nullptr ? QString() : QString::fromUtf8(text);
}

QByteArray TukComFunc::getLPTSTRFromNSString(const QString& text)
{
    return text.isNull() ? QByteArray() : text.toUtf8();
}

int TukComFunc::intValueOfString(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        v = v * 10 + (text[i].unicode() - u'0');
        // Clamping after each digit keeps v * 10 from overflowing however long the number is. The
        // limit is one above INT_MAX so that "-2147483648" still reaches INT_MIN.
        if (v > static_cast<long long>(INT_MAX) + 1)
            v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(std::max(-v, static_cast<long long>(INT_MIN)));
    return static_cast<int>(std::min(v, static_cast<long long>(INT_MAX)));
}

void TukComFunc::getVersionFromString(const QString& text, int* majorVer, int* middleVer, int* minorVer)
{
    // "10.6.8" leaves "10.6" here, giving 8, 6 and 10. In "1.2" the rest is "1", which has no dot,
    // so the middle number is 0 and 2 is the minor one.
    const QString rest = deletingPathExtension(text);
    if (minorVer != nullptr)
        *minorVer = intValueOfString(pathExtension(text));
    if (middleVer != nullptr)
        *middleVer = intValueOfString(pathExtension(rest));
    if (majorVer != nullptr)
        *majorVer = intValueOfString(deletingPathExtension(rest));
}

int TukComFunc::getFieldIDByIndex(int index)
{
    // Identifier 61613 is left out: index 13 gives 61612 and index 14 gives 61614.
    // getIndexByFieldID() has the same gap and must change together with this.
    if (index >= 1 && index <= 13)
        return 61600 + index - 1;
    if (index >= 14 && index <= 22)
        return 61614 + index - 14;
    return 0;
}

int TukComFunc::getIndexByFieldID(int fieldID)
{
    if (fieldID >= 61600 && fieldID <= 61612)
        return fieldID - 61600 + 1;
    if (fieldID >= 61614 && fieldID <= 61622)
        return fieldID - 61614 + 14;
    return 0;
}

QString TukComFunc::getFieldStringKeyDefaultGeneral(const QString& name)
{
    // The number needs two digits: 項目07 gives DEFAULT_FIELD07, while 項目7 matches nothing.
    for (int n = 1; n <= 22; ++n)
        if (name == QString::fromUtf8("項目") + QString::asprintf("%02d", n))
            return QString::asprintf("DEFAULT_FIELD%02d", n);
    return QString();
}

QString TukComFunc::getFieldStringKeyDefaultAddress(const QString& name)
{
    for (std::size_t n = 0; n < kAddressFieldNames.size(); ++n)
        if (name == QString::fromUtf8(kAddressFieldNames[n]))
            return QString::asprintf("ADDRESS_FIELD%02d", static_cast<int>(n + 1));
    return QString();
}

QString TukComFunc::getLocalizedFieldString(const QString& name, const QString& databaseName, int /*index*/)
{
    QString key;
    // A null database name means the source is unknown, so both name sets are tried, general
    // first. An empty but non-null name falls to the last branch and the field name comes back
    // unchanged.
    if (databaseName.isNull()) {
        key = getFieldStringKeyDefaultGeneral(name);
        if (key.isEmpty())
            key = getFieldStringKeyDefaultAddress(name);
    } else if (databaseName == QStringLiteral("DefaultGeneral")) {
        key = getFieldStringKeyDefaultGeneral(name);
    } else if (databaseName == QStringLiteral("DefaultAddress")) {
        key = getFieldStringKeyDefaultAddress(name);
    } else {
        return name;
    }
    // A name of the user's is data: one that happens to look like a text key is shown as it is.
    return key.isEmpty() ? name : TukBundle::mainBundle().localizedString(key);
}

std::size_t unistrlen(const unsigned short* text)
{
    if (text == nullptr)
        return 0;
    std::size_t n = 0;
    // Counts 16-bit units, so a surrogate pair adds two. The text must end in a zero unit, as
    // nothing else stops the loop.
    while (text[n] != 0)
        ++n;
    return n;
}
