/*
 * Gathers the payment behaviour of clients' loans into one fact record per loan, grouped by
 * client. A first query finds the loans, a second their late installments; the installment rows
 * are folded into a map by loan id, and a last pass adds what the loan row itself tells.
 */
#include "server/ledger/loan_risk_facts.h"

#include "server/api/sql_lists.h"
#include "server/ledger/loan_figures.h"
#include "server/storage/transaction.h"

#include <algorithm>

namespace server {

std::map<QString, std::vector<LoanRiskFacts>> ledgerRiskFacts(Transaction &tx, const QString &organizationId,
                                                              const QStringList &clientIds, QDate today)
{
    std::map<QString, std::vector<LoanRiskFacts>> facts;
    // Without ids the placeholder list would be empty, and PostgreSQL rejects `IN ()`.
    if (clientIds.isEmpty())
        return facts;
    SqlParams params{organizationId};
    for (const QString &id : clientIds)
        params.push_back(id);
    const std::vector<SqlRow> loans = tx.all(
        u"SELECT id, client_id, state, restructured, oldest_open_due_date FROM loans "
        "WHERE organization_id = ? AND client_id IN ("_qs
            + placeholderList(clientIds.size()) + u")"_qs,
        params);
    if (loans.empty())
        return facts;
    // Per loan: the earliest due date of an open installment already due
    // (longest current delay), the longest delay of a settled one, and the
    // arrears. Archived installments (before a restructuring) count too:
    // their delays happened.
    const QString day = today.toString(Qt::ISODate);
    // Parameters bind by position: the day stands before the loan ids, as in the query.
    SqlParams lateParams{day};
    QStringList loanIds;
    for (const SqlRow &loan : loans)
        loanIds << loan.text(0);
    for (const QString &id : loanIds)
        lateParams.push_back(id);
    const std::vector<SqlRow> rows = tx.all(
        u"SELECT loan_id, due_date, settled_on, archived, "
        "principal_cents + interest_cents - paid_principal_cents - paid_interest_cents "
        "FROM installments WHERE (due_date < ? OR settled_on > due_date) AND loan_id IN ("_qs
            + placeholderList(loanIds.size()) + u")"_qs,
        lateParams);
    std::map<QString, LoanRiskFacts> byLoan;
    for (const SqlRow &row : rows) {
        LoanRiskFacts &fact = byLoan[row.text(0)];
        const QDate due = QDate::fromString(row.text(1), Qt::ISODate);
        const std::optional<QString> settledOn = row.optionalText(2);
        const QDate until = settledOn ? QDate::fromString(*settledOn, Qt::ISODate) : today;
        // Due on the 10th and settled on the 14th gives 4; settled on the 8th gives -2 and is
        // ignored; unsettled with today the 20th gives 10.
        const qint64 late = due.daysTo(until);
        if (late > 0)
            fact.maxDaysLate = std::max(fact.maxDaysLate, int(late));
        // Arrears are contractual principal and interest less what was paid, without late charges.
        // Archived rows are left out because a newer schedule took their place.
        if (!row.flag(3) && !settledOn && due < today)
            fact.overdueCents += std::max<qint64>(0, row.whole(4));
    }
    for (const SqlRow &loan : loans) {
        // A loan with no row from the second query gets a default record here, with zero delay and
        // arrears.
        LoanRiskFacts fact = byLoan[loan.text(0)];
        const LoanState state = loanStateFromCode(loan.text(2));
        fact.open = state == LoanState::Open;
        fact.settled = state == LoanState::Paid || state == LoanState::Settled;
        fact.writtenOff = state == LoanState::WrittenOff;
        fact.restructured = loan.flag(3);
        if (fact.open) {
            const std::optional<QString> oldest = loan.optionalText(4);
            fact.daysOverdue = daysOverdueSince(
                oldest ? std::optional<QDate>(QDate::fromString(*oldest, Qt::ISODate)) : std::nullopt, today);
        } else {
            // A written-off or settled loan can still have unpaid installments, which the loop
            // above counted as arrears. Its longest delay is kept.
            fact.overdueCents = 0;
        }
        facts[loan.text(1)].push_back(fact);
    }
    return facts;
}

} // namespace server
