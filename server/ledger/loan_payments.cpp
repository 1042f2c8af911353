/*
 * Takes in repayments, undoes them and lists both. A write validates the body, locks the loan,
 * changes its installments in memory, saves them, refreshes the loan, posts to cash and journal,
 * and gives out the record code last. The allocation rows stored by registerPayment() are what
 * reversePayment() later subtracts, so the two must agree on components and signs. Everything runs
 * in the caller's transaction, and a refusal is thrown as an HTTP error, so the caller has to roll
 * back what was already written. The lists share one paging routine.
 */
#include "server/ledger/loan_payments.h"

#include "core/domain/money.h"
#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/api/caller.h"
#include "server/api/organization_today.h"
#include "server/api/record_codes.h"
#include "server/api/row_json.h"
#include "server/api/search_text.h"
#include "server/api/sequence_prefix.h"
#include "server/http/http_error.h"
#include "server/ledger/credit_policy.h"
#include "server/ledger/ledger_postings.h"
#include "server/ledger/loan_store.h"
#include "server/ledger/paid_split.h"
#include "server/ledger/payment_allocation.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

#include <QUuid>
#include <map>

namespace server {

namespace {

// The body's method must equal one of these exactly; the comparison is case-sensitive.
const QStringList kMethods {u"cash"_qs,  u"bank_transfer"_qs, u"mpesa"_qs, u"emola"_qs,
                            u"mkesh"_qs, u"bim"_qs,           u"bci"_qs};

// paymentJson() reads these by position, 0 for p.id up to 20 for p.version. A column added or
// moved here shifts the indexes there, so change both together.
const char *const kPaymentColumns
    = "p.id, p.code, p.loan_id, l.code, c.name, p.account_id, a.name, p.amount_cents, p.method, p.external_reference, "
      "p.status, p.reversal_reason, p.reversed_at, p.principal_cents, p.interest_cents, p.late_interest_cents, "
      "p.penalty_cents, p.created_by_name, p.created_at, p.updated_at, p.version";

// Inner joins: a payment shows only if its loan, client and account rows exist. The spaces at both
// ends let a column list go before it and a WHERE after it.
const char *const kPaymentJoins
    = " FROM payments p JOIN loans l ON l.id = p.loan_id JOIN clients c ON c.id = l.client_id "
      "JOIN accounts a ON a.id = p.account_id ";

// A NULL column becomes a JSON null, so the key stays present in the record.
Json optionalText(const SqlRow &row, int column)
{
    const std::optional<QString> text = row.optionalText(column);
    return text ? Json(text->toStdString()) : Json();
}

Json paymentJson(const SqlRow &row)
{
    Json record = Json::object();
    record["id"] = row.utf8(0);
    record["code"] = row.utf8(1);
    record["loan_id"] = row.utf8(2);
    record["loan_code"] = row.utf8(3);
    record["client_name"] = row.utf8(4);
    record["account_id"] = row.utf8(5);
    record["account_name"] = row.utf8(6);
    record["amount_cents"] = row.whole(7);
    record["method"] = row.utf8(8);
    record["external_reference"] = optionalText(row, 9);
    record["status"] = row.utf8(10);
    // Derived from the status column, so the flag and the status text cannot disagree.
    record["reversed"] = row.text(10) == u"reversed";
    record["reversal_reason"] = optionalText(row, 11);
    record["reversed_at"] = optionalText(row, 12);
    Json allocation = Json::object();
    allocation["principal_cents"] = row.whole(13);
    allocation["interest_cents"] = row.whole(14);
    allocation["late_interest_cents"] = row.whole(15);
    allocation["penalty_cents"] = row.whole(16);
    record["allocation"] = std::move(allocation);
    record["created_by_name"] = row.utf8(17);
    record["created_at"] = row.utf8(18);
    record["updated_at"] = row.utf8(19);
    record["version"] = row.whole(20);
    return record;
}

// Reads through the same transaction, so a write can return its own uncommitted row with the
// joined names. A payment of another organization is answered as not found, just like an unknown
// id.
Json paymentRecord(Transaction &tx, const QString &organizationId, const QString &paymentId)
{
    const std::optional<SqlRow> row
        = tx.one(u"SELECT "_qs + QString::fromLatin1(kPaymentColumns) + QString::fromLatin1(kPaymentJoins)
                     + u"WHERE p.id = ? AND p.organization_id = ?"_qs,
                 {paymentId, organizationId});
    if (!row)
        throw NotFound();
    return paymentJson(*row);
}

// Balanced only if amount equals principal + interest + charges. A payment of 1000 split 700, 250
// and 50 gives a debit of 1000 on "1000" and credits of 700, 250 and 50. A part of 0 still yields
// its line.
std::vector<JournalLine> paymentLines(qint64 amount, qint64 principal, qint64 interest, qint64 charges)
{
    return {{u"1000"_qs, amount, 0}, {u"1200"_qs, 0, principal}, {u"4000"_qs, 0, interest}, {u"4300"_qs, 0, charges}};
}

// Swaps the sides of each line, so a balanced entry stays balanced: the debit of 1000 becomes a
// credit of 1000 and the credits of 700, 250 and 50 become debits. Works on its own copy.
std::vector<JournalLine> mirrored(std::vector<JournalLine> lines)
{
    for (JournalLine &line : lines)
        std::swap(line.debitCents, line.creditCents);
    return lines;
}

// A page of a list whose rows come from `select` (columns and joins) with
// `where` and a search over `searchColumns` (folded) or the exact id.
std::string pageText(Transaction &tx, const QString &select, const QString &countFrom, const QString &organizationId,
                     const QString &alias, const ListQuery &query, const QStringList &searchColumns,
                     const QString &extraWhere, const std::function<Json(const SqlRow &)> &toJson)
{
    // The organization is the first placeholder and the search ones follow extraWhere. A
    // placeholder inside extraWhere would have no value of its own and shift the later ones, so it
    // must be plain text.
    QString where = u" WHERE "_qs + alias + u".organization_id = ?"_qs + extraWhere;
    SqlParams params {organizationId};
    if (!query.search.isEmpty()) {
        where += u" AND "_qs + sqlSearchCondition(searchColumns, alias + u".id"_qs, tx.dialect());
        // The pattern is folded the same way as the searched columns, so both sides of the
        // comparison match.
        const QString pattern = likeContainsPattern(foldForSearch(query.search));
        // One pattern for each search column, then the lowercased id. With four columns that makes
        // five values, in the order of the condition's placeholders.
        for (qsizetype i = 0; i < searchColumns.size(); ++i)
            params.push_back(pattern);
        params.push_back(query.search.toLower());
    }
    // Counted with the same condition and values as the page but before limit and offset are
    // added, so the total covers the whole result.
    const std::optional<SqlRow> count = tx.one(u"SELECT COUNT(*) "_qs + countFrom + where, params);
    // Ascending applies only when a sort was asked for; otherwise newest first. The requested sort
    // field is not looked at: these lists order by creation time whatever it names.
    const QString direction = query.direction == SortDirection::Ascending && query.hasSort ? u" ASC"_qs : u" DESC"_qs;
    SqlParams pageParams = params;
    pageParams.push_back(query.limit);
    pageParams.push_back(query.offset);
    // The id breaks ties between rows created at the same instant. Without it their order could
    // change between queries, and a row could repeat or vanish from one page to the next.
    const std::vector<SqlRow> rows = tx.all(select + where + u" ORDER BY "_qs + alias + u".created_at"_qs + direction
                                                + u", "_qs + alias + u".id"_qs + direction + u" LIMIT ? OFFSET ?"_qs,
                                            pageParams);
    Json data = Json::array();
    for (const SqlRow &row : rows)
        data.push_back(toJson(row));
    Json answer = Json::object();
    answer["data"] = std::move(data);
    answer["total"] = count ? count->whole(0) : 0;
    // Invalid UTF-8 in stored text is replaced in the output; the default handler would throw and
    // lose the whole page.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Accounts are left out because neither the search columns nor the filters name them. The receipts
// list also selects from this, as it shows no account.
const QString kPaymentJoinsForCount
    = u"FROM payments p JOIN loans l ON l.id = p.loan_id JOIN clients c ON c.id = l.client_id"_qs;

} // namespace

// Refusals about the body are gathered in the reader and raised together by check(); those about
// the stored loan or account are thrown one at a time afterwards. No row is inserted or updated
// until the last of these checks has passed.
Json registerPayment(Transaction &tx, const Caller &caller, const Json &body)
{
    caller.requireWrite({Role::Operator, Role::Analyst, Role::Manager}, u"collections"_qs);
    BodyReader reader(body);
    const std::optional<QString> loanId = reader.uuid("loanId", true);
    const std::optional<QString> accountId = reader.uuid("accountId", true);
    const std::optional<qint64> amount = reader.whole("amountCents", u"Indique um montante superior a zero."_qs);
    if (!amount || *amount < 1)
        reader.refuse(u"Indique um montante superior a zero."_qs);
    const std::optional<QString> method = reader.text("method", u"Indique o método de pagamento."_qs);
    if (!method || !kMethods.contains(*method))
        reader.refuse(u"Indique o método de pagamento."_qs);
    const std::optional<QString> reference
        = reader.text("externalReference", u"A referência externa deve ser um texto."_qs);
    if (reference && reference->size() > 120)
        reader.refuse(u"A referência externa tem no máximo 120 caracteres."_qs);
    // The optionals are dereferenced from here on, which relies on check() not returning once
    // something has been refused.
    reader.check();

    const QString organizationId = caller.organizationId();
    // Taken before the state, installments and amount due are read, so two payments on one loan
    // take turns. Otherwise both could pass the limit below against the same debt.
    std::optional<StoredLoan> loan = lockLoan(tx, organizationId, *loanId);
    if (!loan)
        throw Unprocessable("loanId must be a UUID");
    const std::optional<SqlRow> account
        = tx.one(u"SELECT active FROM accounts WHERE id = ? AND organization_id = ?"_qs, {*accountId, organizationId});
    if (!account)
        throw Unprocessable("accountId must be a UUID");
    if (!account->flag(0))
        throw Unprocessable("A conta indicada está encerrada.");
    if (loan->state != LoanState::Open)
        throw Unprocessable("Este crédito não aceita pagamentos.");

    const QDate today = organizationToday(tx, organizationId);
    std::vector<LedgerInstallment> installments = loadInstallments(tx, loan->id);
    // The ceiling counts late charges up to today as well as the installments. With 1000 due, a
    // payment of 1000 passes and 1001 is refused, so no surplus is left to allocate.
    const qint64 due = totalDueCents(installments, loan->lateTerms, today);
    if (*amount > due)
        throw Unprocessable(
            QString(u"O montante excede o valor em dívida ("_qs + Money(due).toString() + u")."_qs).toStdString());

    const QString paymentId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString now = utcNowText();
    // Each line names its installment by position in this vector, so the vector must not be
    // reordered or resized while the lines are in use.
    const std::vector<AllocationLine> lines = allocatePayment(installments, loan->lateTerms, today, *amount);
    std::map<Component, qint64> sums;
    for (const AllocationLine &line : lines) {
        // The sign 1 adds to the paid parts; the reversal passes -1 with the same installment,
        // component and amount.
        applyAllocation(installments[line.installment], line.component, line.amountCents, 1);
        sums[line.component] += line.amountCents;
    }
    // The payment's own id fills the code column until assignRecordCode() replaces it. A component
    // with no allocation line is stored as 0, since the map creates a missing sum as 0, and an
    // empty external reference is stored as NULL.
    tx.exec(u"INSERT INTO payments (id, organization_id, code, loan_id, account_id, amount_cents, method, "
            "external_reference, status, principal_cents, interest_cents, late_interest_cents, penalty_cents, "
            "created_by, created_by_name, created_at, updated_at, version) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'confirmed', ?, ?, ?, ?, ?, ?, ?, ?, 1)"_qs,
            {paymentId, organizationId, paymentId, loan->id, *accountId, *amount, *method,
             reference && !reference->isEmpty() ? QVariant(*reference) : QVariant(), sums[Component::Principal],
             sums[Component::Interest], sums[Component::LateInterest], sums[Component::Penalty], caller.userId(),
             caller.displayName(), now, now});
    // Written per line, not per installment: the reversal needs to know which component of which
    // installment got each amount.
    for (const AllocationLine &line : lines)
        tx.exec(u"INSERT INTO payment_allocations (payment_id, installment_id, component, amount_cents) "
                "VALUES (?, ?, ?, ?)"_qs,
                {paymentId, installments[line.installment].id, QString::fromLatin1(componentCode(line.component)),
                 line.amountCents});
    // Several lines can hit one installment, such as interest and principal of the same row. The
    // map keeps each position once, so each row is marked and saved a single time after its last
    // line is applied.
    std::map<std::size_t, bool> touched;
    for (const AllocationLine &line : lines)
        touched[line.installment] = true;
    for (const auto &[index, unused] : touched) {
        markSettlement(installments[index], today);
        saveInstallmentProgress(tx, installments[index], now);
    }
    // Has to follow the saves above: it is not handed the changed installments.
    refreshLoan(tx, *loan, today, loan->state);

    LedgerPostings postings(tx, caller, today);
    postings.cash(CashMove {*accountId, u"payment"_qs, *amount, u"Pagamento de crédito"_qs, loan->clientName, loan->id,
                            paymentId});
    // Late interest and penalty share one credit line, so the split between them is kept in the
    // payment row and not in the journal.
    postings.journal(u"payment"_qs, u"Pagamento de crédito"_qs, loan->id,
                     paymentLines(*amount, sums[Component::Principal], sums[Component::Interest],
                                  sums[Component::LateInterest] + sums[Component::Penalty]));
    // Must precede finish(), which writes this code into the cash and journal entries.
    const QString code = assignRecordCode(tx, u"payments"_qs, paymentId, organizationId,
                                          sequencePrefix(tx, organizationId, u"Recibo"_qs, u"REC"_qs), today);
    postings.finish(code);
    Json details = Json::object();
    details["amount_cents"] = *amount;
    details["loan_id"] = loan->id.toStdString();
    details["method"] = method->toStdString();
    writeAudit(tx, caller, u"payment.create"_qs, paymentId, code, details);
    // Read back only now, so the record carries the final code and not the id that stood in for
    // it.
    return paymentRecord(tx, organizationId, paymentId);
}

// Takes the payment's stored allocations off the installments, splits the remaining payments again
// and books the opposite entries. The payment row is kept and marked as reversed, and a separate
// reversal row records who did it and why.
Json reversePayment(Transaction &tx, const Caller &caller, const QString &paymentId, const Json &body)
{
    caller.requireRole({Role::Manager});
    BodyReader reader(body);
    const QString reason = reader.requiredText("reason", 3, 500, u"Indique o motivo do estorno."_qs);
    reader.check();
    const QString organizationId = caller.organizationId();
    // Read before the lock because the loan to lock is known only from this row. Its status may be
    // out of date by the time the lock is held, so it is not the one tested.
    const std::optional<SqlRow> payment = tx.one(
        u"SELECT loan_id, status, created_by, created_at, amount_cents, account_id, principal_cents, interest_cents, "
        "late_interest_cents, penalty_cents, code FROM payments WHERE id = ? AND organization_id = ?"_qs,
        {paymentId, organizationId});
    if (!payment)
        throw NotFound();
    std::optional<StoredLoan> loan = lockLoan(tx, organizationId, payment->text(0));
    if (!loan)
        throw NotFound();
    // Read again under the loan's lock: a reversal racing this one is seen.
    const std::optional<SqlRow> status = tx.one(u"SELECT status FROM payments WHERE id = ?"_qs, {paymentId});
    if (!status || status->text(0) != u"confirmed")
        throw Conflict("Este pagamento já foi estornado.");
    // Under dual control the user who registered the payment cannot reverse it, even as a manager.
    if (readCreditPolicy(tx, organizationId).dualControl && payment->text(2) == caller.userId())
        throw Forbidden("duplo controlo: o estorno exige outra pessoa.");
    // Compared as text, which gives time order only while both columns hold the same fixed UTC
    // format. A payment made at the very instant of the rescheduling passes.
    if (loan->rescheduledAt && payment->text(3) < *loan->rescheduledAt)
        throw Unprocessable("O pagamento é anterior à reestruturação do crédito e não pode ser estornado.");

    const QDate today = organizationToday(tx, organizationId);
    const QString now = utcNowText();
    std::vector<LedgerInstallment> installments = loadInstallments(tx, loan->id);
    // Allocations name installments by id while the work below goes by position, so this
    // translates one into the other.
    std::map<QString, std::size_t> byId;
    for (std::size_t i = 0; i < installments.size(); ++i)
        byId[installments[i].id] = i;
    const std::vector<SqlRow> rows
        = tx.all(u"SELECT installment_id, component, amount_cents FROM payment_allocations WHERE payment_id = ?"_qs,
                 {paymentId});
    std::map<std::size_t, bool> touched;
    for (const SqlRow &row : rows) {
        const auto found = byId.find(row.text(0));
        // A row the payment was spread over is no longer among the loan's loaded installments, so
        // its share cannot be taken back. Earlier turns of the loop changed only memory, so
        // nothing is saved.
        if (found == byId.end())
            throw Unprocessable("O pagamento é anterior à reestruturação do crédito e não pode ser estornado.");
        const QString component = row.text(1);
        // Any code not matched below counts as principal. A new component needs its own branch
        // here, or its reversal would reduce the paid principal.
        Component which = Component::Principal;
        if (component == u"interest")
            which = Component::Interest;
        else if (component == u"late_interest")
            which = Component::LateInterest;
        else if (component == u"penalty")
            which = Component::Penalty;
        applyAllocation(installments[found->second], which, row.whole(2), -1);
        touched[found->second] = true;
    }
    // Pointers into the vector: it must not grow or be reordered until the split has been redone.
    std::vector<LedgerInstallment *> affected;
    for (const auto &[index, unused] : touched)
        affected.push_back(&installments[index]);
    // Runs after the allocations are taken off and before the rows are saved, so what gets saved
    // holds the new split. This payment's row still says confirmed at this point, which is why its
    // id is passed along.
    const qint64 reclassified = resplitPaidParts(tx, affected, paymentId, now);
    for (const auto &[index, unused] : touched) {
        markSettlement(installments[index], today);
        saveInstallmentProgress(tx, installments[index], now);
    }
    tx.exec(u"UPDATE payments SET status = 'reversed', reversal_reason = ?, reversed_at = ?, reversed_by = ?, "
            "version = version + 1, updated_at = ? WHERE id = ?"_qs,
            {reason, now, caller.userId(), now, paymentId});
    // A paid loan opens again; a loan closed by a resolution stays closed.
    refreshLoan(tx, *loan, today, loan->state == LoanState::Paid ? LoanState::Open : loan->state);

    const qint64 amount = payment->whole(4);
    const QString reversalId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Like the payment, the reversal carries its id as code until assignRecordCode() runs further
    // down.
    tx.exec(u"INSERT INTO payment_reversals (id, organization_id, code, payment_id, loan_id, amount_cents, reason, "
            "created_by, created_by_name, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
            {reversalId, organizationId, reversalId, paymentId, loan->id, amount, reason, caller.userId(),
             caller.displayName(), now});
    LedgerPostings postings(tx, caller, today);
    // The negative amount makes it an outflow, so the reversal can be refused: 1000 cannot leave
    // an account that now holds 400.
    postings.cash(CashMove {payment->text(5), u"payment.reversal"_qs, -amount, u"Estorno de pagamento"_qs,
                            loan->clientName, loan->id, paymentId},
                  "Saldo insuficiente na conta para o estorno.");
    // Uses the split stored at registration, so this entry mirrors the original exactly. Interest
    // that has since changed to principal on other payments is booked separately.
    postings.journal(
        u"payment.reversal"_qs, u"Estorno de pagamento"_qs, loan->id,
        mirrored(paymentLines(amount, payment->whole(6), payment->whole(7), payment->whole(8) + payment->whole(9))));
    // The remaining payments' interest now counted as principal leaves the income it was booked to.
    if (reclassified > 0)
        postings.journal(u"payment.reversal.reclassification"_qs, u"Reclassificação de juros em capital"_qs, loan->id,
                         {{u"4000"_qs, reclassified, 0}, {u"1200"_qs, 0, reclassified}});
    // The ledger entries and the audit refer to the payment's code, not to the reversal's own, so
    // both movements are found under one reference.
    const QString paymentCode = payment->text(10);
    assignRecordCode(tx, u"payment_reversals"_qs, reversalId, organizationId, u"EST"_qs, today);
    postings.finish(paymentCode);
    Json details = Json::object();
    details["amount_cents"] = amount;
    details["loan_id"] = loan->id.toStdString();
    details["reason"] = reason.toStdString();
    writeAudit(tx, caller, u"payment.reverse"_qs, paymentId, paymentCode, details);
    return paymentRecord(tx, organizationId, paymentId);
}

// paymentJson() reads by position, so this list must select exactly kPaymentColumns.
std::string listPaymentsText(Transaction &tx, const QString &organizationId, const ListQuery &query)
{
    return pageText(tx, u"SELECT "_qs + QString::fromLatin1(kPaymentColumns) + QString::fromLatin1(kPaymentJoins),
                    kPaymentJoinsForCount, organizationId, u"p"_qs, query,
                    {u"p.code"_qs, u"l.code"_qs, u"c.name"_qs, u"p.external_reference"_qs}, {}, paymentJson);
}

std::string listReceiptsText(Transaction &tx, const QString &organizationId, const ListQuery &query)
{
    // Built once, on first use. The aliases in the query below have to match the column names
    // given here.
    static const RowJson receipt({{"id", u"id"_qs},
                                  {"code", u"code"_qs},
                                  {"amount_cents", u"amount_cents"_qs, RowFieldKind::Whole},
                                  {"created_at", u"created_at"_qs},
                                  {"client_name", u"client_name"_qs},
                                  {"loan_code", u"loan_code"_qs},
                                  {"method", u"method"_qs},
                                  {"status", u"status"_qs}});
    // Reversed payments drop out of both page and total, as the extra condition goes into the two
    // queries alike.
    return pageText(tx,
                    u"SELECT p.id, p.code, p.amount_cents, p.created_at, c.name AS client_name, l.code AS loan_code, "
                    "p.method, p.status "_qs
                        + kPaymentJoinsForCount,
                    kPaymentJoinsForCount, organizationId, u"p"_qs, query, {u"p.code"_qs, u"l.code"_qs, u"c.name"_qs},
                    u" AND p.status = 'confirmed'"_qs, [](const SqlRow &row) { return receipt.toJson(row); });
}

std::string listPaymentReversalsText(Transaction &tx, const QString &organizationId, const ListQuery &query)
{
    static const RowJson reversal({{"id", u"id"_qs},
                                   {"code", u"code"_qs},
                                   {"payment_code", u"payment_code"_qs},
                                   {"loan_code", u"loan_code"_qs},
                                   {"client_name", u"client_name"_qs},
                                   {"amount_cents", u"amount_cents"_qs, RowFieldKind::Whole},
                                   {"reason", u"reason"_qs},
                                   {"created_by_name", u"created_by_name"_qs},
                                   {"created_at", u"created_at"_qs}});
    // One text serves both page and count. The organization filter is on the reversal itself, and
    // a search also matches the code of the payment it reversed.
    const QString from = u"FROM payment_reversals r JOIN payments p ON p.id = r.payment_id "
                         "JOIN loans l ON l.id = r.loan_id JOIN clients c ON c.id = l.client_id"_qs;
    return pageText(tx,
                    u"SELECT r.id, r.code, p.code AS payment_code, l.code AS loan_code, c.name AS client_name, "
                    "r.amount_cents, r.reason, r.created_by_name, r.created_at "_qs
                        + from,
                    from, organizationId, u"r"_qs, query, {u"r.code"_qs, u"p.code"_qs, u"l.code"_qs, u"c.name"_qs}, {},
                    [](const SqlRow &row) { return reversal.toJson(row); });
}

// Not paged. An unknown loan, or one of another organization, gives an empty array and no error.
Json loanPayments(Transaction &tx, const QString &organizationId, const QString &loanId)
{
    const std::vector<SqlRow> rows
        = tx.all(u"SELECT "_qs + QString::fromLatin1(kPaymentColumns) + QString::fromLatin1(kPaymentJoins)
                     + u"WHERE p.loan_id = ? AND p.organization_id = ? ORDER BY p.created_at DESC, p.id DESC"_qs,
                 {loanId, organizationId});
    Json list = Json::array();
    for (const SqlRow &row : rows)
        list.push_back(paymentJson(row));
    return list;
}

} // namespace server
