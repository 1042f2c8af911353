/*
 * Rebuilds a loan's schedule from its stored rate and current installments, giving none when the
 * organisation has no such loan.
 */
#include "server/ledger/loan_terms.h"

#include "server/ledger/loan_store.h"
#include "server/storage/transaction.h"

namespace server {

std::optional<LoanSchedule> loanScheduleOf(Transaction &tx, const QString &organizationId, const QString &loanId)
{
    const std::optional<SqlRow> loan = tx.one(
        u"SELECT rate_bps, rate_period, rate_tier FROM loans WHERE id = ? AND organization_id = ?"_qs,
        {loanId, organizationId});
    if (!loan)
        return std::nullopt;
    LoanSchedule schedule;
    schedule.rateBps = loan->whole(0);
    schedule.ratePeriod = loan->text(1);
    // loadInstallments does not check the organisation, so it runs after the lookup above.
    // Interest is summed from the rows: three of 500 give 1500.
    for (const LedgerInstallment &installment : loadInstallments(tx, loanId)) {
        schedule.rows.push_back(ScheduledInstallment{installment.number, installment.dueDate,
                                                     installment.principalCents, installment.interestCents});
        schedule.interestCents += installment.interestCents;
    }
    return schedule;
}

} // namespace server
