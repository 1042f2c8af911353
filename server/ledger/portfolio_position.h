#pragma once

#include "server/ledger/loan_figures.h"

#include <QDate>
#include <QString>
#include <map>
#include <vector>

// The organisation's open loans (active or overdue) as of a day, summed the
// way each loan's own figures are: from the stored loan figures and, for what
// moves with the day (arrears, what falls due soon, charges), from the
// installments through the ledger's rules. Three queries whatever the
// number of loans, so the dashboard and the portfolio report stay cheap.
namespace server {

class Transaction;

// One open loan, for groupings by age and currency.
struct OpenLoanLine
{
    QString currency;
    qint64 balanceCents = 0;
    qint64 openPrincipalCents = 0;
    int daysOverdue = 0;
};

struct PortfolioPosition
{
    qint64 balanceCents = 0; // Σ balance (contractual remainders)
    qint64 overdueCents = 0; // Σ remainders of installments due before the day
    qint64 overdueLoans = 0;
    qint64 dueSoonCents = 0; // Σ remainders of installments due in day .. day + dueSoonDays
    qint64 dueSoonLoans = 0;
    qint64 openPrincipalCents = 0;
    qint64 openInterestCents = 0;
    qint64 pendingLateInterestCents = 0; // charges due
    qint64 pendingPenaltyCents = 0;
    std::vector<OpenLoanLine> loans;
};

PortfolioPosition portfolioPosition(Transaction &tx, const QString &organizationId, QDate today,
                                    int dueSoonDays = 7);

// How many of the organisation's loans are in each stored state.
std::map<LoanState, qint64> loanCountsByState(Transaction &tx, const QString &organizationId);

} // namespace server
