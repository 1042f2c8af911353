/*
 * Turns an approved request into an open loan with its installments, cash movement, journal entry
 * and audit trail. Everything that can be refused from stored data is checked first; a conditional
 * update then claims the request, and only after it are the loan and its postings written. Nothing
 * here undoes an earlier write when a later step throws, so all of them must share the one
 * transaction.
 */
#include "server/ledger/disbursement.h"

#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/api/caller.h"
#include "server/api/organization_today.h"
#include "server/api/record_codes.h"
#include "server/api/sequence_prefix.h"
#include "server/http/http_error.h"
#include "server/ledger/credit_policy.h"
#include "server/ledger/ledger_postings.h"
#include "server/ledger/loan_store.h"
#include "server/ledger/product_schedule.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

#include <QUuid>

namespace server {

namespace {

// Gives the text kept in the loan's rate_tier column. The insert below tests the tier itself and
// binds SQL NULL without one, so the JSON null returned here is never stored as the word "null".
Json tierJson(const std::optional<RateTier> &tier)
{
    if (!tier)
        return Json();
    Json value = Json::object();
    value["rateBps"] = tier->rateBps;
    value["upTo"] = tier->upTo;
    return value;
}

} // namespace

QString disburseRequest(Transaction &tx, const Caller &caller, const QString &requestId, const Json &body)
{
    // The role comes before any lookup, so a caller without it gets the same refusal whether or
    // not the request exists.
    caller.requireRole({Role::Manager});
    BodyReader reader(body);
    // The id is dereferenced below without a test, which relies on check() refusing a missing or
    // malformed one first.
    const std::optional<QString> accountId = reader.uuid("accountId", true);
    reader.check();
    const QString organizationId = caller.organizationId();

    // The columns are read by position below (3 is the amount, 8 the approver, 13 the client's
    // name), so a new column belongs at the end of the list. The organization condition makes
    // another institution's request look like one that does not exist.
    const std::optional<SqlRow> request = tx.one(
        u"SELECT r.stage, r.client_id, r.product_id, r.amount_cents, r.months, r.term_days, r.term_unit, r.purpose, "
        "r.approved_by, r.created_by, r.created_by_name, r.code, r.currency, c.name, c.activity "
        "FROM requests r JOIN clients c ON c.id = r.client_id WHERE r.id = ? AND r.organization_id = ?"_qs,
        {requestId, organizationId});
    if (!request)
        throw NotFound();
    // This only gives an early answer: two simultaneous disbursements can both pass it, and the
    // update further down decides between them.
    if (request->text(0) != u"approved")
        throw Conflict("O pedido já não está aprovado: foi desembolsado ou mudou de etapa.");
    // Dual control is on unless a stored setting turns it off, so an institution without settings
    // is held to it too.
    if (readCreditPolicy(tx, organizationId).dualControl && request->text(8) == caller.userId())
        throw Forbidden("duplo controlo: o desembolso exige uma pessoa diferente de quem aprovou o pedido.");

    const std::optional<SqlRow> account = tx.one(
        u"SELECT active, balance_cents FROM accounts WHERE id = ? AND organization_id = ?"_qs,
        {*accountId, organizationId});
    if (!account)
        throw Unprocessable("accountId must be a UUID");
    if (!account->flag(0))
        throw Unprocessable("A conta de desembolso está encerrada.");
    // Refuses before anything is written. The balance can still change after this read, so cash()
    // tests it again inside its own update.
    const qint64 principal = request->whole(3);
    if (account->whole(1) < principal)
        throw Unprocessable("Saldo insuficiente na conta de desembolso.");

    const QString productId = request->text(2);
    // The late columns follow a list whose length is set elsewhere, so they are read by name
    // rather than by position.
    const std::optional<SqlRow> product = tx.one(
        u"SELECT "_qs + scheduleProductColumns()
            + u", late_interest_enabled, late_interest_daily_bps, late_tolerance_days, late_penalty_cents, "
              "late_interest_cap_bps FROM products WHERE id = ? AND organization_id = ?"_qs,
        {productId, organizationId});
    if (!product)
        throw NotFound();
    const QDate today = organizationToday(tx, organizationId);
    ScheduleProduct pricing = scheduleProductOf(*product);
    pricing.termUnit = request->text(6);   // the unit the request was made in
    const std::optional<qint64> termDays = request->optionalWhole(5);
    const std::optional<LoanSchedule> schedule =
        loanSchedule(pricing, ScheduleRequest{principal, request->whole(4), termDays, today});
    // A schedule without rows is refused like a missing one, so no loan is created without
    // installments.
    if (!schedule || schedule->rows.empty())
        throw Unprocessable("Nenhum escalão do produto cobre este prazo.");

    // The guard: only the first of two disbursements finds the request approved.
    const QString loanId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // One timestamp serves the request, the loan and the installments, so their times agree
    // exactly.
    const QString now = utcNowText();
    if (tx.exec(u"UPDATE requests SET stage = 'disbursed', loan_id = ?, version = version + 1, updated_at = ? "
                "WHERE id = ? AND organization_id = ? AND stage = 'approved'"_qs,
                {loanId, now, requestId, organizationId})
        != 1)
        throw Conflict("O pedido já não está aprovado: foi desembolsado ou mudou de etapa.");

    const std::optional<QString> purpose = request->optionalText(7);
    const std::optional<QString> activity = request->optionalText(14);
    // Stays null, and so is stored as NULL, when neither text has content. A blank purpose counts
    // as absent and gives way to the client's activity.
    QVariant purposeParam;
    if (purpose && !purpose->trimmed().isEmpty())
        purposeParam = *purpose;
    else if (activity && !activity->trimmed().isEmpty())
        purposeParam = *activity;
    // A term in days is rounded up to months of 30 days: 30 days give 59 / 30 = 1, 31 give 60 / 30
    // = 2 and 45 give 74 / 30 = 2. A request made in months keeps its own count.
    const qint64 months = termDays && pricing.termUnit != u"months" ? (*termDays + 29) / 30 : request->whole(4);
    // The loan's id stands in as its code, which may be neither null nor repeated within the
    // organization, until assignRecordCode replaces it. The balance, open amounts and installment
    // figure start at 0 until refreshLoan runs. Pricing and late terms are copied so that later
    // edits of the product leave this loan alone, and the officer is whoever created the request.
    // The values must keep the order of the column list.
    tx.exec(u"INSERT INTO loans (id, organization_id, code, request_id, client_id, product_id, account_id, currency, "
            "state, amount_cents, principal_cents, balance_cents, open_principal_cents, open_interest_cents, "
            "installment_cents, months, term_days, term_unit, payment_frequency, interest_method, rate_period, "
            "annual_rate_bps, rate_bps, rate_tier, late_interest_enabled, late_interest_daily_bps, "
            "late_tolerance_days, late_penalty_cents, late_interest_cap_bps, purpose, officer_id, officer_name, "
            "disbursed_at, created_at, updated_at, version) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'open', ?, ?, 0, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, 1)"_qs,
            {loanId, organizationId, loanId, requestId, request->text(1), productId, *accountId, request->text(12),
             principal, principal, months, termDays ? QVariant(*termDays) : QVariant(), pricing.termUnit,
             pricing.paymentFrequency, pricing.interestMethod, schedule->ratePeriod, pricing.annualRateBps,
             schedule->rateBps,
             schedule->tier ? QVariant(QString::fromStdString(tierJson(schedule->tier).dump())) : QVariant(),
             product->flag(u"late_interest_enabled"_qs), product->whole(u"late_interest_daily_bps"_qs),
             product->whole(u"late_tolerance_days"_qs), product->whole(u"late_penalty_cents"_qs),
             product->optionalWhole(u"late_interest_cap_bps"_qs)
                 ? QVariant(*product->optionalWhole(u"late_interest_cap_bps"_qs))
                 : QVariant(),
             purposeParam, request->text(9), request->text(10), now, now, now});

    // Only the contractual parts are copied; paid and waived amounts keep their zero defaults and
    // no settlement day is set.
    std::vector<LedgerInstallment> installments;
    for (const ScheduledInstallment &row : schedule->rows) {
        LedgerInstallment installment;
        installment.number = row.number;
        installment.dueDate = row.dueDate;
        installment.principalCents = row.principalCents;
        installment.interestCents = row.interestCents;
        installments.push_back(std::move(installment));
    }
    insertInstallments(tx, organizationId, loanId, installments, now);
    // Read back once the loan and its installments are stored, so the refresh works from the real
    // rows. The result is dereferenced untested because this transaction has just inserted the
    // loan.
    std::optional<StoredLoan> loan = lockLoan(tx, organizationId, loanId);
    refreshLoan(tx, *loan, today, LoanState::Open);

    const QString clientName = request->text(13);
    LedgerPostings postings(tx, caller, today);
    // The amount is negative because the money leaves the account: a principal of 500000 cents
    // posts -500000, recorded as a withdrawal.
    postings.cash(CashMove{*accountId, u"disbursement"_qs, -principal, u"Desembolso de crédito"_qs, clientName, loanId,
                           {}},
                  "Saldo insuficiente na conta de desembolso.");
    // Both lines carry the principal, so the entry balances; interest has no part in it at this
    // point.
    postings.journal(u"disbursement"_qs, u"Desembolso de crédito"_qs, loanId,
                     {{u"1200"_qs, principal, 0}, {u"1000"_qs, 0, principal}});

    // The postings are already written by now, and finish() takes this code back to them as their
    // reference.
    const QString code = assignRecordCode(tx, u"loans"_qs, loanId, organizationId,
                                          sequencePrefix(tx, organizationId, u"Crédito"_qs, u"CRE"_qs), today);
    postings.finish(code);
    Json details = Json::object();
    details["amount_cents"] = principal;
    details["client_id"] = request->utf8(1);
    details["loan_id"] = loanId.toStdString();
    details["account_id"] = accountId->toStdString();
    // The same details go under both the request and the loan, so either trail leads to the other
    // record.
    writeAudit(tx, caller, u"request.disburse"_qs, requestId, request->text(11), details);
    writeAudit(tx, caller, u"loan.disburse"_qs, loanId, code, details);
    return loanId;
}

} // namespace server
