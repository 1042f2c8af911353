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

// Who and what the portfolio counts besides its loans.
struct PortfolioCounts
{
    qint64 clients = 0;          // individuals not archived + active businesses not deleted
    qint64 pendingRequests = 0;  // requests in documentation, analysis, committee or approved
};
PortfolioCounts portfolioCounts(Transaction &tx, const QString &organizationId);

// The portfolio's four figures as of `today`: the counts, and the open
// loans' balance and arrears as the ledger sums them.
PortfolioSummary portfolioSummary(Transaction &tx, const QString &organizationId, QDate today);

} // namespace server
