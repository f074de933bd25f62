// Texts for display and import: the localised decimal separator, position values, the encoding of file data
// and literal searches.
#include "app/base/TukComFunc.h"

#include "app/base/TukBundle.h"
#include "core/base/LanguageID.h"
#include "core/settings/InterfaceLanguage.h"

#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <iconv.h>

namespace {

// Whether iconv reads every byte of data as the encoding (an incomplete last character fails too).
bool decodesWhole(const QByteArray& data, const char* encoding)
{
    iconv_t cd = iconv_open("UTF-32LE", encoding);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    char* in = const_cast<char*>(data.constData());
    std::size_t inLeft = static_cast<std::size_t>(data.size());
    char out[4096];
    bool ok = true;
    while (inLeft > 0) {
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    if (ok) {
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        ok = iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    }
    iconv_close(cd);
    return ok;
}

const char* iconvName(TukTextEncoding encoding)
{
    switch (encoding) {
    case TukEncodingEUCJP: return "EUC-JP";
    case TukEncodingUTF8: return "UTF-8";
    case TukEncodingLatin1: return "ISO-8859-1";
    case TukEncodingASCII: return "ASCII";
    case TukEncodingShiftJIS: return "CP932";
    case TukEncodingUTF16: return "UTF-16";
    case TukEncodingCP1251: return "CP1251";
    case TukEncodingCP1252: return "CP1252";
    case TukEncodingCP1253: return "CP1253";
    case TukEncodingCP1254: return "CP1254";
    case TukEncodingCP1250: return "CP1250";
    case TukEncodingISO2022JP: return "ISO-2022-JP";
    case TukEncodingMacRoman: return "MACINTOSH";
    case TukEncodingCP936: return "CP936";
    case TukEncodingNone: break;
    }
    return nullptr;
}

// The code page of an interface language, as the core's readers use it.
TukTextEncoding languageCodePage(std::uint32_t language)
{
    switch (language) {
    case HUXLANGUAGEID_JAPANESE: return TukEncodingShiftJIS;
    case HUXLANGUAGEID_CHINESE_SIMPLIFIED: return TukEncodingCP936;
    case HUXLANGUAGEID_POLISH: return TukEncodingCP1250;
    case HUXLANGUAGEID_RUSSIAN: return TukEncodingCP1251;
    default: return TukEncodingCP1252;
    }
}

// The decimals of a "%.Nf" format; the format text comes from a table, so it is never handed to printf.
std::optional<int> decimalsOf(const QString& format)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^%\.(\d)f$)"));
    const QRegularExpressionMatch m = pattern.match(format);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

} // namespace

QString TukComFunc::changePriodForString(const QString& text, const TukBundle* bundle)
{
    const TukBundle& b = bundle != nullptr ? *bundle : TukBundle::mainBundle();
    QString result = text;
    return result.replace(u'.', b.localizedString(QStringLiteral("STR_PRIOD")));
}

QString TukComFunc::getPositionValueString(double value, const QString& formatKey, const TukBundle* bundle)
{
    if (formatKey == QStringLiteral("%.1f"))
        value = std::trunc(value * 10.0) / 10.0;
    else if (formatKey == QStringLiteral("%.2f"))
        value = std::trunc(value * 100.0) / 100.0;
    const TukBundle& b = bundle != nullptr ? *bundle : TukBundle::mainBundle();
    const int decimals = decimalsOf(b.localizedString(formatKey)).value_or(decimalsOf(formatKey).value_or(6));
    return changePriodForString(QString::number(value, 'f', decimals), &b);
}

TukTextEncoding TukComFunc::detectTextEncoding(const QByteArray& data)
{
    return detectTextEncoding(data, static_cast<std::uint32_t>(getLanguageID()));
}

TukTextEncoding TukComFunc::detectTextEncoding(const QByteArray& data, std::uint32_t language)
{
    if (data.contains('\x1b') && decodesWhole(data, iconvName(TukEncodingISO2022JP)))
        return TukEncodingISO2022JP;
    // A byte-order mark is valid UTF-8 itself, so UTF-8 with and without it answer alike.
    if (decodesWhole(data, iconvName(TukEncodingUTF8)))
        return TukEncodingUTF8;
    const TukTextEncoding local = languageCodePage(language);
    if (decodesWhole(data, iconvName(local)))
        return local;
    // Mac Roman and Latin-1 give every byte a character: the code pages that leave gaps go first.
    for (TukTextEncoding e : {TukEncodingShiftJIS, TukEncodingEUCJP, TukEncodingCP1252, TukEncodingMacRoman,
             TukEncodingCP1251, TukEncodingCP1253, TukEncodingCP1254, TukEncodingCP1250, TukEncodingLatin1,
             TukEncodingUTF16})
        if (e != local && decodesWhole(data, iconvName(e)))
            return e;
    return TukEncodingNone;
}

QList<qsizetype> TukComFunc::occurrences(const QString& text, const QString& target)
{
    QList<qsizetype> found;
    if (target.isEmpty())
        return found;
    for (qsizetype at = text.indexOf(target); at >= 0; at = text.indexOf(target, at + target.size()))
        found << at;
    return found;
}
