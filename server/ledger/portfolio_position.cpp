/*
 * Adds up an organisation's open loans in two passes: first the stored loan figures, then the
 * installments that can still matter on the day. The second pass rebuilds ledger values from each
 * row, so that remainders and charges come from the ledger's own functions and not from a second
 * version in SQL. Columns are read by number, so a SELECT list and the reads below it must change
 * together. The count by state is a separate query over the organisation's loans, open or not.
 */
#include "server/ledger/portfolio_position.h"

#include "server/ledger/late_charges.h"
#include "server/ledger/loan_store.h"
#include "server/storage/transaction.h"

#include <set>

namespace server {

PortfolioPosition portfolioPosition(Transaction &tx, const QString &organizationId, QDate today, int dueSoonDays)
{
    PortfolioPosition position;
    // Balance and open parts do not move with the day: each write stores them.
    const std::vector<SqlRow> loans = tx.all(
        u"SELECT currency, balance_cents, open_principal_cents, open_interest_cents, oldest_open_due_date "
        "FROM loans WHERE organization_id = ? AND state = 'open'"_qs,
        {organizationId});
    position.loans.reserve(loans.size());
    for (const SqlRow &row : loans) {
        OpenLoanLine line;
        line.currency = row.text(0);
        line.balanceCents = row.whole(1);
        line.openPrincipalCents = row.whole(2);
        // The row stores a date and not an age, so the day count follows `today` without any write
        // to the loan.
        line.daysOverdue = daysOverdueSince(storedDate(row.optionalText(4)), today);
        position.balanceCents += line.balanceCents;
        position.openPrincipalCents += line.openPrincipalCents;
        position.openInterestCents += row.whole(3);
        position.loans.push_back(std::move(line));
    }
    // The second query filters on the same open state, so with no open loans it could add nothing
    // and the sums stay at zero.
    if (loans.empty())
        return position;

    // What moves with the day comes from the installments due up to the end
    // of the coming week: those with something left, and, where the loan
    // charges lateness, those settled after their due date (their charges
    // may be unpaid; one settled by its due date accrued none).
    const QDate dueSoonEnd = today.addDays(dueSoonDays);
    // The placeholders take the end of the window first and today second. With today 10 March and
    // 7 days, due dates up to 17 March are read; a fully paid installment comes along only if it
    // was due before 10 March and has no settled date or a later one than its due date.
    const std::vector<SqlRow> rows = tx.all(
        u"SELECT i.loan_id, i.due_date, i.principal_cents, i.interest_cents, i.paid_principal_cents, "
        "i.paid_interest_cents, i.paid_late_interest_cents, i.paid_penalty_cents, i.waived_late_interest_cents, "
        "i.waived_penalty_cents, i.settled_on, l.late_interest_enabled, l.late_interest_daily_bps, "
        "l.late_tolerance_days, l.late_penalty_cents, l.late_interest_cap_bps "
        "FROM loans l JOIN installments i ON i.loan_id = l.id AND i.archived = FALSE "
        "WHERE l.organization_id = ? AND l.state = 'open' AND i.due_date <= ? AND "
        "(i.paid_principal_cents + i.paid_interest_cents < i.principal_cents + i.interest_cents "
        "OR (l.late_interest_enabled = TRUE AND i.due_date < ? "
        "AND (i.settled_on IS NULL OR i.settled_on > i.due_date)))"_qs,
        {organizationId, dueSoonEnd.toString(Qt::ISODate), today.toString(Qt::ISODate)});
    // Sets of loan ids, because a loan with three overdue installments counts once. The same loan
    // may stand in both sets.
    std::set<QString> overdueLoans;
    std::set<QString> dueSoonLoans;
    for (const SqlRow &row : rows) {
        LedgerInstallment installment;
        installment.dueDate = QDate::fromString(row.text(1), Qt::ISODate);
        installment.principalCents = row.whole(2);
        installment.interestCents = row.whole(3);
        installment.paidPrincipalCents = row.whole(4);
        installment.paidInterestCents = row.whole(5);
        installment.paidLateInterestCents = row.whole(6);
        installment.paidPenaltyCents = row.whole(7);
        installment.waivedLateInterestCents = row.whole(8);
        installment.waivedPenaltyCents = row.whole(9);
        installment.settledOn = storedDate(row.optionalText(10));
        // The terms go in by position, in the order of the SELECT; only the cap may be null.
        const LateTerms terms {row.flag(11), row.whole(12), row.whole(13), row.whole(14), row.optionalWhole(15)};

        const qint64 remaining = installment.remainingCents();
        // An installment due today is not yet overdue and falls to the due-soon side. A row with
        // nothing remaining adds no cents and does not count its loan, but its charges are still
        // summed below.
        if (installment.dueDate < today) {
            position.overdueCents += remaining;
            if (remaining > 0)
                overdueLoans.insert(row.text(0));
        } else if (remaining > 0) {
            position.dueSoonCents += remaining;
            dueSoonLoans.insert(row.text(0));
        }
        const Charges due = chargesDue(terms, installment, today);
        position.pendingLateInterestCents += due.lateInterestCents;
        position.pendingPenaltyCents += due.penaltyCents;
    }
    position.overdueLoans = qint64(overdueLoans.size());
    position.dueSoonLoans = qint64(dueSoonLoans.size());
    return position;
}

std::map<LoanState, qint64> loanCountsByState(Transaction &tx, const QString &organizationId)
{
    std::map<LoanState, qint64> counts;
    // Adds instead of assigning, so stored codes that map to one state would be summed. A state
    // without loans has no entry in the map.
    for (const SqlRow &row :
         tx.all(u"SELECT state, COUNT(*) FROM loans WHERE organization_id = ? GROUP BY state"_qs, {organizationId}))
        counts[loanStateFromCode(row.text(0))] += row.whole(1);
    return counts;
}

} // namespace server
