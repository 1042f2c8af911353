#pragma once

#include "features/credit/domain/loan_schedule.h"
#include "server/storage/sql_row.h"

#include <QString>
#include <optional>

// A stored product as the shared schedule routine reads it.
namespace server {

class Transaction;

// The product's columns the schedule needs, for SELECT lists.
QString scheduleProductColumns();
ScheduleProduct scheduleProductOf(const SqlRow &product);
// The organisation's product `id` with those columns (and name, status,
// amount bounds); nothing when it is not there.
std::optional<SqlRow> findScheduleProduct(Transaction &tx, const QString &organizationId, const QString &id);

} // namespace server
