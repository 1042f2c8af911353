/*
 * Closes an open loan by a write-off or a settlement and can undo that closing, within the
 * caller's transaction. Both paths check role and body, lock the loan, change the waived charges
 * on its installments, write the loan_resolutions row, then refresh the loan's stored figures from
 * the saved installments. A journal entry over the open principal and an audit record follow. The
 * reversal works from the amounts kept in the resolution row, not from figures worked out again.
 */
#include "server/ledger/loan_resolutions.h"

#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/api/caller.h"
#include "server/api/organization_today.h"
#include "server/http/http_error.h"
#include "server/ledger/ledger_postings.h"
#include "server/ledger/loan_records.h"
#include "server/ledger/loan_store.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

#include <QUuid>

namespace server {

namespace {

// Reads the record back through resolutionRecords, so both operations answer in the same shape. It
// scans the loan's records for the id and throws NotFound when none matches.
Json resolutionOf(Transaction &tx, const QString &organizationId, const QString &loanId, const QString &id)
{
    for (const Json &record : resolutionRecords(tx, organizationId, loanId))
        if (record["id"] == id.toStdString())
            return record;
    throw NotFound();
}

} // namespace

Json resolveLoan(Transaction &tx, const Caller &caller, const QString &loanId, const Json &body)
{
    caller.requireRole({Role::Manager});
    BodyReader reader(body);
    const std::optional<QString> type =
        reader.text("resolutionType", u"Indique o tipo de encerramento (abate ou liquidação)."_qs);
    // The code below dereferences `type`, so a refused body must not get past check().
    if (!type || (*type != u"write_off" && *type != u"settlement"))
        reader.refuse(u"Indique o tipo de encerramento (abate ou liquidação)."_qs);
    const QString reason = reader.requiredText("reason", 3, 500, u"Indique o motivo do encerramento."_qs);
    reader.check();
    const QString organizationId = caller.organizationId();
    // The lock comes before the state test: of two closings sent at once on PostgreSQL, the second
    // waits for the first and then finds the loan no longer open.
    std::optional<StoredLoan> loan = lockLoan(tx, organizationId, loanId);
    if (!loan)
        throw NotFound();
    if (loan->state != LoanState::Open)
        throw Unprocessable("Só créditos vigentes podem ser encerrados.");

    const QDate today = organizationToday(tx, organizationId);
    const QString now = utcNowText();
    std::vector<LedgerInstallment> installments = loadInstallments(tx, loan->id);
    // Taken before the loop adds its waivers, so previous_balance_cents and previous_status
    // describe the loan as it stood before closing.
    const LoanFigures figures = loanFigures(installments, loan->lateTerms, today);
    Json waived = Json::array();
    for (LedgerInstallment &installment : installments) {
        const Charges due = chargesDue(loan->lateTerms, installment, today);
        if (due.totalCents() == 0)
            continue;
        // Added to earlier waivers, not written over them: with 200 already waived and 300 due,
        // the installment holds 500 while the resolution keeps 300, the part this closing added.
        installment.waivedLateInterestCents += due.lateInterestCents;
        installment.waivedPenaltyCents += due.penaltyCents;
        saveInstallmentProgress(tx, installment, now);
        Json row = Json::object();
        row["installment_id"] = installment.id.toStdString();
        row["late_interest_cents"] = due.lateInterestCents;
        row["penalty_cents"] = due.penaltyCents;
        waived.push_back(std::move(row));
    }
    const QString resolutionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString previousStatus = loanStatus(loan->state, figures.daysOverdue);
    tx.exec(u"INSERT INTO loan_resolutions (id, organization_id, loan_id, resolution_type, reason, "
            "previous_balance_cents, previous_status, open_principal_cents, waived, resolved_by, resolved_by_name, "
            "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
            {resolutionId, organizationId, loan->id, *type, reason, figures.balanceCents, previousStatus,
             figures.openPrincipalCents, QString::fromStdString(waived.dump()), caller.userId(),
             caller.displayName(), now});
    // Must follow the installment saves, since refreshLoan loads the installments again from the
    // database.
    refreshLoan(tx, *loan, today, *type == u"write_off" ? LoanState::WrittenOff : LoanState::Settled);

    const QString source = *type == u"write_off" ? u"loan.write_off"_qs : u"loan.settlement"_qs;
    LedgerPostings postings(tx, caller, today);
    // Both closing types post the same two lines over the open principal; the source and the
    // description tell them apart. The waived charges are not part of this entry.
    postings.journal(source, *type == u"write_off" ? u"Abate de crédito"_qs : u"Liquidação de crédito"_qs, loan->id,
                     {{u"5100"_qs, figures.openPrincipalCents, 0}, {u"1200"_qs, 0, figures.openPrincipalCents}});
    postings.finish(loan->code);
    Json details = Json::object();
    details["loan_id"] = loan->id.toStdString();
    details["resolution_type"] = type->toStdString();
    details["reason"] = reason.toStdString();
    details["previous_balance_cents"] = figures.balanceCents;
    writeAudit(tx, caller, u"loan.resolution"_qs, loan->id, loan->code, details);
    return resolutionOf(tx, organizationId, loan->id, resolutionId);
}

Json reverseResolution(Transaction &tx, const Caller &caller, const QString &loanId, const QString &resolutionId,
                       const Json &body)
{
    caller.requireRole({Role::Manager});
    BodyReader reader(body);
    const QString reason = reader.requiredText("reason", 3, 500, u"Indique o motivo da reversão."_qs);
    reader.check();
    const QString organizationId = caller.organizationId();
    std::optional<StoredLoan> loan = lockLoan(tx, organizationId, loanId);
    if (!loan)
        throw NotFound();
    const std::optional<SqlRow> resolution = tx.one(
        u"SELECT resolution_type, resolved_by, reversal_id, open_principal_cents, waived FROM loan_resolutions "
        "WHERE id = ? AND loan_id = ? AND organization_id = ?"_qs,
        {resolutionId, loan->id, organizationId});
    if (!resolution)
        throw NotFound();
    // A filled reversal_id means the closing was already undone; a second pass would take the same
    // waivers off twice.
    if (!resolution->isNull(2))
        throw Conflict("Este encerramento já foi revertido.");
    if (resolution->text(1) == caller.userId())
        throw Forbidden("duplo controlo: a reversão exige um gestor diferente de quem encerrou.");

    const QDate today = organizationToday(tx, organizationId);
    const QString now = utcNowText();
    std::vector<LedgerInstallment> installments = loadInstallments(tx, loan->id);
    // With exceptions off, text that does not parse gives a discarded value, which is no array, so
    // the waivers then stay as they are.
    const Json waived = Json::parse(resolution->utf8(4), nullptr, false);
    if (waived.is_array()) {
        for (LedgerInstallment &installment : installments) {
            for (const Json &row : waived) {
                if (!row.is_object() || row.value("installment_id", std::string()) != installment.id.toStdString())
                    continue;
                // Takes off just what this closing added: 500 waived with 300 in the row goes back
                // to 200, so earlier waivers survive.
                installment.waivedLateInterestCents -= row.value("late_interest_cents", qint64(0));
                installment.waivedPenaltyCents -= row.value("penalty_cents", qint64(0));
                saveInstallmentProgress(tx, installment, now);
            }
        }
    }
    const QString reversalId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    tx.exec(u"UPDATE loan_resolutions SET reversal_id = ?, reversed_at = ?, reversed_by = ?, reversed_by_name = ?, "
            "reversal_reason = ? WHERE id = ?"_qs,
            {reversalId, now, caller.userId(), caller.displayName(), reason, resolutionId});
    refreshLoan(tx, *loan, today, LoanState::Open);

    const qint64 principal = resolution->whole(3);
    LedgerPostings postings(tx, caller, today);
    // The closing's accounts with the two amounts swapped, over the principal stored at that time,
    // so the two entries cancel out.
    postings.journal(u"loan.resolution.reversal"_qs, u"Reversão de encerramento de crédito"_qs, loan->id,
                     {{u"1200"_qs, principal, 0}, {u"5100"_qs, 0, principal}});
    postings.finish(loan->code);
    Json details = Json::object();
    details["loan_id"] = loan->id.toStdString();
    details["resolution_id"] = resolutionId.toStdString();
    details["reason"] = reason.toStdString();
    writeAudit(tx, caller, u"loan.resolution.reverse"_qs, loan->id, loan->code, details);
    return resolutionOf(tx, organizationId, loan->id, resolutionId);
}

} // namespace server
