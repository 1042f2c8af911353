#pragma once

#include "core/domain/json.h"
#include "server/api/day_range.h"

#include <QDate>
#include <QString>
#include <QTimeZone>

// The whole answer of GET "/dashboard" for one organisation: the portfolio
// as of `today` (loan figures from the ledger), the movements of `range`,
// the trends, ageing, recent lists and distributions. Every number is a
// JSON integer.
namespace server {

class Transaction;

Json dashboardFigures(Transaction &tx, const QString &organizationId, const DayRange &range, QDate today,
                      const QTimeZone &zone);

} // namespace server
