/*
 * Moves loans and installments between their tables and the ledger's structs, and keeps the
 * figures stored on the loan row in step with its installments. A write starts with lockLoan,
 * loads the installments, changes them in memory, saves them, and ends with refreshLoan. That
 * order matters because refreshLoan reads the installments from the database, so changes not yet
 * saved would be missing from the loan's figures.
 */
#include "server/ledger/loan_store.h"

#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

#include <QUuid>

namespace server {

namespace {

// An empty QVariant binds as SQL NULL, which is how a missing date is stored.
QVariant dateParam(const std::optional<QDate> &date)
{
    return date ? QVariant(date->toString(Qt::ISODate)) : QVariant();
}

} // namespace

std::optional<QDate> storedDate(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Text such as 2023-02-30 parses to an invalid QDate; turning it into none lets callers test
    // the optional alone.
    const QDate date = QDate::fromString(*text, Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// A loan of another organisation reads as absent, so callers cannot tell the two cases apart. The
// inner join also makes a loan without its client row read as absent.
std::optional<StoredLoan> lockLoan(Transaction &tx, const QString &organizationId, const QString &id)
{
    const QString sql
        = u"SELECT l.id, l.organization_id, l.code, l.client_id, c.name, l.account_id, l.state, "
          "l.late_interest_enabled, l.late_interest_daily_bps, l.late_tolerance_days, l.late_penalty_cents, "
          "l.late_interest_cap_bps, l.principal_cents, l.balance_cents, l.months, l.payment_frequency, l.product_id, "
          "l.term_unit, l.rescheduled_at, l.version "
          "FROM loans l JOIN clients c ON c.id = l.client_id WHERE l.id = ? AND l.organization_id = ?"_qs;
    // `OF l` limits the lock to the loan row; without it PostgreSQL would lock the joined client
    // row too, and writes on different loans of one client would wait for each other.
    const std::optional<SqlRow> row
        = tx.one(tx.isPostgres() ? sql + u" FOR UPDATE OF l"_qs : sql, {id, organizationId});
    if (!row)
        return std::nullopt;
    // Columns are read by position, so a change to the SELECT list must be matched in the indexes
    // below.
    StoredLoan loan;
    loan.id = row->text(0);
    loan.organizationId = row->text(1);
    loan.code = row->text(2);
    loan.clientId = row->text(3);
    loan.clientName = row->text(4);
    loan.accountId = row->text(5);
    loan.state = loanStateFromCode(row->text(6));
    loan.lateTerms.enabled = row->flag(7);
    loan.lateTerms.dailyBps = row->whole(8);
    loan.lateTerms.toleranceDays = row->whole(9);
    loan.lateTerms.penaltyCents = row->whole(10);
    loan.lateTerms.capBps = row->optionalWhole(11);
    loan.principalCents = row->whole(12);
    loan.balanceCents = row->whole(13);
    loan.months = row->whole(14);
    loan.paymentFrequency = row->text(15);
    loan.productId = row->text(16);
    loan.termUnit = row->text(17);
    loan.rescheduledAt = row->optionalText(18);
    loan.version = row->whole(19);
    return loan;
}

// Filters by loan id alone; the caller must already have checked that the loan belongs to the
// organisation.
std::vector<LedgerInstallment> loadInstallments(Transaction &tx, const QString &loanId, bool archived)
{
    const std::vector<SqlRow> rows = tx.all(
        u"SELECT id, number, due_date, principal_cents, interest_cents, paid_principal_cents, paid_interest_cents, "
        "paid_late_interest_cents, paid_penalty_cents, waived_late_interest_cents, waived_penalty_cents, settled_on "
        "FROM installments WHERE loan_id = ? AND archived = ? ORDER BY number"_qs,
        {loanId, archived});
    std::vector<LedgerInstallment> installments;
    installments.reserve(rows.size());
    for (const SqlRow &row : rows) {
        LedgerInstallment installment;
        installment.id = row.text(0);
        installment.number = int(row.whole(1));
        installment.dueDate = QDate::fromString(row.text(2), Qt::ISODate);
        installment.principalCents = row.whole(3);
        installment.interestCents = row.whole(4);
        installment.paidPrincipalCents = row.whole(5);
        installment.paidInterestCents = row.whole(6);
        installment.paidLateInterestCents = row.whole(7);
        installment.paidPenaltyCents = row.whole(8);
        installment.waivedLateInterestCents = row.whole(9);
        installment.waivedPenaltyCents = row.whole(10);
        installment.settledOn = storedDate(row.optionalText(11));
        installments.push_back(std::move(installment));
    }
    return installments;
}

// Changes the struct only; saveInstallmentProgress must follow to store it. An installment settled
// on the 5th and saved again on the 9th keeps the 5th. If its remainder opens again the day is
// cleared, and a later settlement on the 12th stores the 12th.
void markSettlement(LedgerInstallment &installment, QDate today)
{
    if (installment.remainingCents() > 0)
        installment.settledOn.reset();
    else if (!installment.settledOn)
        installment.settledOn = today;
}

void saveInstallmentProgress(Transaction &tx, const LedgerInstallment &installment, const QString &now)
{
    // The instant goes with the day: kept while settled, set when newly
    // settled, cleared when the installment opens again.
    tx.exec(u"UPDATE installments SET principal_cents = ?, interest_cents = ?, paid_principal_cents = ?, "
            "paid_interest_cents = ?, paid_late_interest_cents = ?, paid_penalty_cents = ?, "
            "waived_late_interest_cents = ?, waived_penalty_cents = ?, "
            "settled_at = CASE WHEN settled_on = ? THEN settled_at ELSE ? END, "
            "settled_on = ?, updated_at = ? WHERE id = ?"_qs,
            {installment.principalCents, installment.interestCents, installment.paidPrincipalCents,
             installment.paidInterestCents, installment.paidLateInterestCents, installment.paidPenaltyCents,
             installment.waivedLateInterestCents, installment.waivedPenaltyCents, dateParam(installment.settledOn),
             installment.settledOn ? QVariant(now) : QVariant(), dateParam(installment.settledOn), now,
             installment.id});
}

void insertInstallments(Transaction &tx, const QString &organizationId, const QString &loanId,
                        std::vector<LedgerInstallment> &installments, const QString &now)
{
    for (LedgerInstallment &installment : installments) {
        // The new id is put back into the caller's vector, so the caller can refer to the stored
        // row afterwards.
        if (installment.id.isEmpty())
            installment.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Rows start as current, not archived. One that arrives with a settlement day gets `now`
        // as its settlement instant.
        tx.exec(u"INSERT INTO installments (id, organization_id, loan_id, number, due_date, principal_cents, "
                "interest_cents, paid_principal_cents, paid_interest_cents, settled_at, settled_on, archived, "
                "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, FALSE, ?, ?)"_qs,
                {installment.id, organizationId, loanId, installment.number, installment.dueDate.toString(Qt::ISODate),
                 installment.principalCents, installment.interestCents, installment.paidPrincipalCents,
                 installment.paidInterestCents, installment.settledOn ? QVariant(now) : QVariant(),
                 dateParam(installment.settledOn), now, now});
    }
}

// Takes just the id and late terms from `loan`; the state to start from is its own argument. The
// struct is not updated, so its version, balance and state are out of date after this call.
LoanFigures refreshLoan(Transaction &tx, const StoredLoan &loan, QDate today, LoanState state,
                        const QString &extraAssignments, const std::vector<QVariant> &extraParams)
{
    const std::vector<LedgerInstallment> installments = loadInstallments(tx, loan.id);
    const LoanFigures figures = loanFigures(installments, loan.lateTerms, today);
    const LoanState next = stateAfterWrite(state, figures);
    const bool closed = next == LoanState::WrittenOff || next == LoanState::Settled;
    // Balance, open amounts and oldest due date come from the frozen figures when the loan is
    // closed by resolution. Installment amount, counts and maturity come from the unfrozen ones,
    // so the row still tells how far the schedule had got.
    const LoanFigures shown = closed ? frozen(figures) : figures;
    SqlParams params {loanStateCode(next),
                      shown.balanceCents,
                      shown.openPrincipalCents,
                      shown.openInterestCents,
                      dateParam(shown.oldestOpenDueDate),
                      figures.installmentCents,
                      figures.settledInstallments,
                      figures.totalInstallments,
                      dateParam(figures.maturityDate)};
    // Payment count and principal are worked out inside the statement from the stored rows;
    // archived installments do not count towards the principal.
    QString sql = u"UPDATE loans SET state = ?, balance_cents = ?, open_principal_cents = ?, open_interest_cents = ?, "
                  "oldest_open_due_date = ?, installment_cents = ?, settled_installments = ?, total_installments = ?, "
                  "maturity_date = ?, "
                  "payments_count = (SELECT COUNT(*) FROM payments WHERE loan_id = loans.id AND status = 'confirmed'), "
                  "principal_cents = (SELECT COALESCE(SUM(principal_cents), 0) FROM installments "
                  "WHERE loan_id = loans.id AND archived = FALSE)"_qs;
    // This text goes into the SQL as it is, so it must come from code, not from a request, with
    // values passed through `extraParams`. Its placeholders fall after the nine fixed ones and
    // before updated_at and id, and the parameters are appended in that same order.
    if (!extraAssignments.isEmpty())
        sql += u", "_qs + extraAssignments;
    params.insert(params.end(), extraParams.begin(), extraParams.end());
    sql += u", version = version + 1, updated_at = ? WHERE id = ?"_qs;
    params.push_back(utcNowText());
    params.push_back(loan.id);
    tx.exec(sql, params);
    return shown;
}

} // namespace server
