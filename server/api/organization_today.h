#pragma once

#include <QDate>
#include <QString>

// "Today" of an organisation: the calendar date in its time zone (settings
// key `timezone`: "Africa/Maputo", "Africa/Johannesburg" or "UTC"; Maputo
// when unset or anything else).
namespace server {

class Transaction;

QString organizationTimeZone(Transaction &tx, const QString &organizationId);
QDate organizationToday(Transaction &tx, const QString &organizationId);

} // namespace server
