// Dates and times: now in the local zone, a moment from calendar fields, and a date-time object's text.
#include "app/base/TukComFunc.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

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
