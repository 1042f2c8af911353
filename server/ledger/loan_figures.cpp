/*
 * Turns a loan's installments and late terms into totals for one day, and those totals into the
 * stored state and the shown status. loanFigures() makes one pass over the rows and hands the
 * oldest unpaid due date to daysOverdueSince(); stateAfterWrite() reads the resulting totals,
 * while loanStatus() needs only a state and a day count. Nothing here reads or writes storage or
 * keeps state between calls.
 */
#include "server/ledger/loan_figures.h"

namespace server {

QString loanStateCode(LoanState state)
{
    switch (state) {
    case LoanState::Open: return u"open"_qs;
    case LoanState::Paid: return u"paid"_qs;
    case LoanState::WrittenOff: return u"written_off"_qs;
    case LoanState::Settled: return u"settled"_qs;
    }
    return u"open"_qs;
}

LoanState loanStateFromCode(const QString &code)
{
    if (code == u"paid")
        return LoanState::Paid;
    if (code == u"written_off")
        return LoanState::WrittenOff;
    if (code == u"settled")
        return LoanState::Settled;
    // A code not matched above, the empty one included, reads as open.
    return LoanState::Open;
}

int daysOverdueSince(const std::optional<QDate> &oldestOpenDueDate, QDate today)
{
    if (!oldestOpenDueDate || !oldestOpenDueDate->isValid())
        return 0;
    const qint64 days = oldestOpenDueDate->daysTo(today);
    // Due on the 10th and read on the 15th gives 5; due today or later gives 0, not a negative
    // count.
    return days > 0 ? int(days) : 0;
}

LoanFigures loanFigures(const std::vector<LedgerInstallment> &installments, const LateTerms &terms, QDate today)
{
    LoanFigures figures;
    figures.totalInstallments = int(installments.size());
    if (!installments.empty())
        figures.installmentCents = installments.front().contractualCents();
    for (const LedgerInstallment &installment : installments) {
        const qint64 remaining = installment.remainingCents();
        figures.balanceCents += remaining;
        figures.openPrincipalCents += installment.openPrincipalCents();
        figures.openInterestCents += installment.openInterestCents();
        // A row due today is not late yet: it adds only its unpaid principal, as outstanding.
        if (installment.dueDate < today)
            figures.overdueCents += remaining;
        else
            figures.outstandingCents += installment.openPrincipalCents();
        if (remaining == 0)
            ++figures.settledInstallments;
        else if (!figures.oldestOpenDueDate || installment.dueDate < *figures.oldestOpenDueDate)
            figures.oldestOpenDueDate = installment.dueDate;
        // Asked of fully paid rows too, since charges can stay due after the contractual remainder
        // reaches 0.
        const Charges due = chargesDue(terms, installment, today);
        figures.pendingLateInterestCents += due.lateInterestCents;
        figures.pendingPenaltyCents += due.penaltyCents;
        if (!figures.maturityDate || installment.dueDate > *figures.maturityDate)
            figures.maturityDate = installment.dueDate;
    }
    figures.daysOverdue = daysOverdueSince(figures.oldestOpenDueDate, today);
    return figures;
}

// The settled and total counts, the first installment's amount and the maturity date pass through
// unchanged.
LoanFigures frozen(LoanFigures figures)
{
    figures.balanceCents = 0;
    figures.overdueCents = 0;
    figures.outstandingCents = 0;
    figures.openPrincipalCents = 0;
    figures.openInterestCents = 0;
    figures.pendingLateInterestCents = 0;
    figures.pendingPenaltyCents = 0;
    figures.daysOverdue = 0;
    figures.oldestOpenDueDate.reset();
    return figures;
}

LoanState stateAfterWrite(LoanState current, const LoanFigures &figures)
{
    if (current == LoanState::WrittenOff || current == LoanState::Settled)
        return current;
    // A balance of 0 with 50 cents of penalty still pending leaves the loan Open.
    const bool nothingLeft =
        figures.balanceCents == 0 && figures.pendingLateInterestCents == 0 && figures.pendingPenaltyCents == 0;
    return nothingLeft ? LoanState::Paid : LoanState::Open;
}

QString loanStatus(LoanState state, int daysOverdue)
{
    switch (state) {
    case LoanState::Paid: return u"paid"_qs;
    case LoanState::WrittenOff: return u"written_off"_qs;
    case LoanState::Settled: return u"settled"_qs;
    case LoanState::Open: break;
    }
    return daysOverdue > 0 ? u"overdue"_qs : u"active"_qs;
}

} // namespace server
