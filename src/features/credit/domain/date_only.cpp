/*
 * Formats dates as fixed-width text; the moment overload drops the time and defers to the other.
 */
#include "features/credit/domain/date_only.h"

QString dateOnly(const QDate &date)
{
    const QChar zero(u'0');
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, zero)
        .arg(date.month(), 2, 10, zero)
        .arg(date.day(), 2, 10, zero);
}

QString dateOnly(const QDateTime &moment)
{
    return dateOnly(moment.date());
}
