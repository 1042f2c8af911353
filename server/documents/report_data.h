#pragma once

#include "core/domain/json.h"
#include "server/documents/portfolio_reports.h"

#include <QDate>
#include <QString>

namespace server {

class Transaction;

// The records of the organisation's open loans as the ledger answers them as
// of `today` (status active or overdue, with their balances and arrears).
Json openLoanRecords(Transaction &tx, const QString &organizationId, QDate today);

// The portfolio's four figures as of `today`, the loan totals over `openLoans`.
PortfolioSummary portfolioSummary(Transaction &tx, const QString &organizationId, const Json &openLoans);

} // namespace server
