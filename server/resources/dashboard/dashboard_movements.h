#pragma once

#include "core/domain/json.h"
#include "server/api/day_range.h"

#include <QDate>
#include <QString>
#include <QTimeZone>
#include <map>

// What moved on each day of the organisation's calendar: money lent
// (disbursements and top-up capital), payments that still stand with what
// they paid of each component, and requests created; and the series the
// dashboard draws from them. Reversed payments count nowhere, also in the
// past days they were made on.
namespace server {

class Transaction;

struct DayMovement
{
    qint64 disbursedCents = 0;
    qint64 collectedCents = 0;
    qint64 paidPrincipalCents = 0;
    qint64 paidInterestCents = 0;
    qint64 paidLateInterestCents = 0;
    qint64 paidPenaltyCents = 0;
    qint64 requests = 0;

    DayMovement &operator+=(const DayMovement &other);
};

using DayMovements = std::map<QDate, DayMovement>;

// The movements of the days of `range` in `zone`; quiet days are absent.
DayMovements movementsByDay(Transaction &tx, const QString &organizationId, const DayRange &range,
                            const QTimeZone &zone);

// The days the dashboard needs: the range and the twelve calendar months
// ending with the month of its last day.
DayRange trendWindow(const DayRange &range);

// Σ over the days of `range`.
DayMovement totalOver(const DayMovements &days, const DayRange &range);

// One item per day ("bucket": "YYYY-MM-DD") when the range has at most 62
// days, else per calendar month ("YYYY-MM"), quiet ones included.
Json periodTrend(const DayMovements &days, const DayRange &range);
// The `months` calendar months ending with the month of `lastDay`, oldest
// first ("month": "YYYY-MM").
Json monthTrend(const DayMovements &days, QDate lastDay, int months);

} // namespace server
