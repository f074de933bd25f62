// Helpers on texts, dates, file-system facts and plane geometry; none shows an alert, failures come back as
// empty results.
#include "app/base/TukComFunc.h"

#include "app/base/TukBundle.h"
#include "core/base/LanguageID.h"
#include "core/settings/InterfaceLanguage.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimeZone>

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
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

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

std::optional<std::uint64_t> TukComFunc::freeSpaceBytes(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    struct statvfs info {};
    const QByteArray bytes = QFile::encodeName(path);
    if (statvfs(bytes.constData(), &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

QString TukComFunc::getUserPictureDirectoryPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!folder.isEmpty())
        return folder;
    const QString home = QDir::homePath();
    return home.isEmpty() ? QString() : QDir(home).filePath(QStringLiteral("Pictures"));
}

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

void TukComFunc::getNowDate(TukDateRecord* date)
{
    if (date == nullptr)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    date->year = now.date().year();
    date->month = now.date().month();
    date->day = now.date().day();
    date->hour = now.time().hour();
    date->minute = now.time().minute();
}

QDateTime TukComFunc::dateWithYear(int year, int month, int day, int hour, int minute, int second,
    const QTimeZone* timeZone)
{
    const QDate d(year, month, day);
    const QTime t(hour, minute, second);
    if (timeZone != nullptr && timeZone->isValid())
        return QDateTime(d, t, *timeZone);
    return QDateTime(d, t);
}

QString TukComFunc::getDateTimeString(int kind, int dateFormType, int year, int month, int day, int hour,
    int minute)
{
    // Built from the numbers themselves: no time zone can move a stored date.
    const QString y = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    QString date;
    if (dateFormType == 2)
        date = twoDigits(month) + u'/' + twoDigits(day) + u'/' + y;
    else if (dateFormType == 3)
        date = twoDigits(day) + u'/' + twoDigits(month) + u'/' + y;
    else
        date = y + u'/' + twoDigits(month) + u'/' + twoDigits(day);
    const QString time = twoDigits(hour) + u':' + twoDigits(minute);
    switch (kind) {
    case 1: return date;
    case 2: return time;
    case 3: return date + u' ' + time;
    default: return QStringLiteral("");
    }
}

QString TukComFunc::getFontStyle(const TukBundle* bundle, int index)
{
    static const char* const keys[] = {TUK_KEY("LIST_STYLE_REGULER"), TUK_KEY("LIST_STYLE_ITALIC"),
        TUK_KEY("LIST_STYLE_BOLD"), TUK_KEY("LIST_STYLE_BOLDITALIC")};
    if (index < 0 || index > 3)
        return QString();
    const TukBundle& b = bundle != nullptr ? *bundle : TukBundle::mainBundle();
    return b.localizedString(QString::fromLatin1(keys[index]));
}

QPointF TukComFunc::rectAlignmentLeft(const QRectF&, const QRectF& frame, QPointF point)
{
    return {frame.x(), point.y()};
}

QPointF TukComFunc::rectAlignmentRight(const QRectF& rect, const QRectF& frame, QPointF point)
{
    return {frame.x() + frame.width() - rect.width(), point.y()};
}

QPointF TukComFunc::rectAlignmentTop(const QRectF&, const QRectF& frame, QPointF point)
{
    return {point.x(), frame.y()};
}

QPointF TukComFunc::rectAlignmentBottom(const QRectF& rect, const QRectF& frame, QPointF point)
{
    return {point.x(), frame.y() + frame.height() - rect.height()};
}

QPointF TukComFunc::rectAlignmentWidthCenter(const QRectF& rect, const QRectF& frame, QPointF point)
{
    return {(frame.width() - rect.width()) * 0.5 + frame.x(), point.y()};
}

QPointF TukComFunc::rectAlignmentHeightCenter(const QRectF& rect, const QRectF& frame, QPointF point)
{
    return {point.x(), (frame.height() - rect.height()) * 0.5 + frame.y()};
}

QRectF TukComFunc::makeRectPointToPoint(QPointF a, QPointF b)
{
    const float w = std::fabs(static_cast<float>(a.x() - b.x()));
    const float h = std::fabs(static_cast<float>(a.y() - b.y()));
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), static_cast<double>(w), static_cast<double>(h)};
}

double TukComFunc::dist_line_pointA(QPointF a, QPointF b, QPointF p)
{
    const QPointF d = b - a;
    const double len2 = QPointF::dotProduct(d, d);
    const QPointF ap = a - p;
    if (len2 == 0.0)
        return std::hypot(ap.x(), ap.y());
    const double t = std::clamp(-QPointF::dotProduct(ap, d) / len2, 0.0, 1.0);
    const QPointF q = a + t * d - p;
    return std::hypot(q.x(), q.y());
}
