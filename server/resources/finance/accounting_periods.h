#pragma once

#include "core/domain/json.h"
#include "server/api/collection.h"

#include <QDate>
#include <optional>
#include <string_view>

// Closed accounting months (table "accounting_periods"). Closing is an
// informative lock: every posting is dated when it is made, so nothing can
// land in a month that has already ended, closed or not.
namespace server {

class Caller;
class Transaction;

// Newest period first; q over the period text ("2026-03").
const CollectionSpec &accountingPeriodsSpec();

// The first day of the month a path segment names: exactly "YYYY-MM" with a
// month 01..12 of a real year; none otherwise.
std::optional<QDate> parsePeriodMonth(std::string_view text);

// Closes the month that starts on `month` for the caller's organisation,
// with its journal totals; 422 for a month not yet ended in the
// organisation's calendar or one already closed. Audited. Answers the record.
Json closeAccountingPeriod(Transaction &tx, const Caller &caller, QDate month);

} // namespace server
