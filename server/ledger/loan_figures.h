#pragma once

#include "server/ledger/late_charges.h"
#include "server/ledger/ledger_installment.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// A loan's figures from its current installments as of a day: balance,
// arrears, principal still to fall due, days past due, charges due, and the
// status they give. A loan closed by a write-off or settlement shows nothing
// left (its installments are frozen, not changed).
namespace server {

// What the loan record stores: "open", "paid", "written_off", "settled".
enum class LoanState { Open, Paid, WrittenOff, Settled };

QString loanStateCode(LoanState state);
LoanState loanStateFromCode(const QString &code);

struct LoanFigures
{
    qint64 balanceCents = 0;          // Σ contractual remainders
    qint64 overdueCents = 0;          // remainders falling due before today
    qint64 outstandingCents = 0;      // principal not yet paid of rows due today or later
    qint64 openPrincipalCents = 0;
    qint64 openInterestCents = 0;
    qint64 pendingLateInterestCents = 0;
    qint64 pendingPenaltyCents = 0;
    int daysOverdue = 0;
    int settledInstallments = 0;      // contractual remainder 0 (before any freeze)
    int totalInstallments = 0;
    qint64 installmentCents = 0;      // contractual amount of the first row
    std::optional<QDate> maturityDate;
    std::optional<QDate> oldestOpenDueDate;
};

// Installments in number order.
LoanFigures loanFigures(const std::vector<LedgerInstallment> &installments, const LateTerms &terms, QDate today);

// Closed by a resolution: nothing left, charges and arrears gone.
LoanFigures frozen(LoanFigures figures);

// The state a write leaves: resolutions stay; otherwise paid when nothing
// (contractual or charges) is left, else open.
LoanState stateAfterWrite(LoanState current, const LoanFigures &figures);

// "active", "overdue", "paid", "written_off", "settled".
QString loanStatus(LoanState state, int daysOverdue);

// Days from the oldest open due date to today (0 when none or not yet due).
int daysOverdueSince(const std::optional<QDate> &oldestOpenDueDate, QDate today);

} // namespace server
