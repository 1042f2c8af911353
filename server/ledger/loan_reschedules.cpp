/*
 * Rewrites the repayment schedule of an open loan, either by adding capital to it or by applying a
 * restructuring plan that arrives with the request. Both paths take the loan through lockLoan,
 * reduce its installments to a LoanPosition, store a new schedule, refresh the loan row, then
 * record an adjustment and an audit entry. A top-up prices its rows here from the loan's product
 * and also posts cash and journal entries. A restructuring moves no money: its plan is rebuilt
 * from the stored loan and has to match what was sent. Refusals are thrown, some of them after
 * rows have been written, so the caller's transaction must be rolled back on an exception.
 */
#include "server/ledger/loan_reschedules.h"

#include "features/credit/domain/loan_position.h"
#include "features/credit/domain/restructuring_plan.h"
#include "features/credit/domain/restructuring_term_options.h"
#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/api/caller.h"
#include "server/api/organization_today.h"
#include "server/http/http_error.h"
#include "server/ledger/ledger_postings.h"
#include "server/ledger/loan_store.h"
#include "server/ledger/product_schedule.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

#include <QUuid>
#include <cmath>

namespace server {

namespace {

constexpr qint64 kMaxGraceDays = 365;
constexpr qint64 kMaxTermDays = 3660;
// Counted in characters, after the separator in a waiver's reason and with outer spaces trimmed.
constexpr int kMinWaiverJustification = 6;
// One answer for a missing key, a wrong JSON type and a figure or row that differs from the
// rebuilt plan.
const char *const kPlanMismatch = "O plano de reestruturação não confere com o crédito. Actualize e tente novamente.";

void requireOpen(const StoredLoan &loan, const char *message)
{
    if (loan.state != LoanState::Open)
        throw Conflict(message);
}

// Gives a stored installment the keys that LoanPosition::fromInstallments works from. Late
// interest and penalty get no key of their own here.
Json installmentJson(const LedgerInstallment &installment)
{
    Json row = Json::object();
    row["principal_cents"] = installment.principalCents;
    row["interest_cents"] = installment.interestCents;
    row["paid_cents"] = installment.paidCents();
    return row;
}

// The result is a copy of the figures at this moment, so later edits to the installments do not
// reach it. topUpLoan depends on that.
LoanPosition positionOf(const std::vector<LedgerInstallment> &installments)
{
    std::vector<Json> rows;
    for (const LedgerInstallment &installment : installments)
        rows.push_back(installmentJson(installment));
    return LoanPosition::fromInstallments(rows);
}

// Archives every current installment and adds `rows` as the new schedule.
void replaceSchedule(Transaction &tx, const StoredLoan &loan, const std::vector<QString> &archivedIds,
                     std::vector<LedgerInstallment> &rows, const QString &now)
{
    // Only the ids handed in are archived: topUpLoan leaves out the rows it keeps, while
    // adjustLoan passes all of them. Archiving comes before the insert so that a new row can take
    // over an old number without two current rows sharing it.
    for (const QString &id : archivedIds)
        tx.exec(u"UPDATE installments SET archived = TRUE, updated_at = ? WHERE id = ?"_qs, {now, id});
    insertInstallments(tx, loan.organizationId, loan.id, rows, now);
}

// Both snapshots are stored as JSON text. The meaning of `amountCents` depends on the type: the
// extra capital for a top-up, the whole rescheduled capital for a restructuring.
void recordAdjustment(Transaction &tx, const Caller &caller, const StoredLoan &loan, const QString &type,
                      const QString &reason, const Json &previous, const Json &next, qint64 amountCents)
{
    tx.exec(u"INSERT INTO loan_adjustments (id, organization_id, loan_id, adjustment_type, reason, previous_snapshot, "
            "new_snapshot, amount_cents, created_by, created_by_name, created_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
            {QUuid::createUuid().toString(QUuid::WithoutBraces), loan.organizationId, loan.id, type, reason,
             QString::fromStdString(previous.dump()), QString::fromStdString(next.dump()), amountCents,
             caller.userId(), caller.displayName(), utcNowText()});
}

// Principal counts what was already repaid, the balance does not. With 40000 paid, 60000
// outstanding and 5000 unpaid interest, principalCents is 100000 and balanceCents is 65000.
Json snapshotOf(const LoanPosition &position, qint64 months, const QString &status)
{
    Json snapshot = Json::object();
    snapshot["principalCents"] = position.principalPaidCents + position.outstandingPrincipalCents;
    snapshot["outstandingPrincipalCents"] = position.outstandingPrincipalCents;
    snapshot["unpaidInterestCents"] = position.unpaidInterestCents;
    snapshot["balanceCents"] = position.outstandingPrincipalCents + position.unpaidInterestCents;
    snapshot["months"] = months;
    snapshot["status"] = status.toStdString();
    return snapshot;
}

// Builds the product objects that restructuringTermOptionList turns into term and rate options.
// The ordering by creation and id keeps the list stable between calls.
std::vector<Json> activeProducts(Transaction &tx, const QString &organizationId)
{
    const std::vector<SqlRow> rows = tx.all(
        u"SELECT name, term_unit, annual_rate_bps, rate_period, rate_tiers, max_term_days, max_months "
        "FROM products WHERE organization_id = ? AND status = 'active' ORDER BY created_at, id"_qs,
        {organizationId});
    std::vector<Json> products;
    for (const SqlRow &row : rows) {
        Json product = Json::object();
        product["name"] = row.utf8(0);
        product["term_unit"] = row.utf8(1);
        product["annual_rate_bps"] = row.whole(2);
        product["rate_period"] = row.utf8(3);
        // With exceptions turned off, unreadable tiers parse to a discarded value, which is not an
        // array. Such a product then goes on with an empty tier list instead of failing the whole
        // request.
        const Json tiers = Json::parse(row.utf8(4), nullptr, false);
        product["rate_tiers"] = tiers.is_array() ? tiers : Json::array();
        product["max_term_days"] = row.whole(5);
        product["max_months"] = row.whole(6);
        products.push_back(std::move(product));
    }
    return products;
}

// The reference points into `body`, so `body` has to outlive it.
const Json &objectAt(const Json &body, const char *key)
{
    const auto found = body.find(key);
    if (found == body.end() || !found->is_object())
        throw Unprocessable(kPlanMismatch);
    return *found;
}

// Amounts must be JSON integers: 100 is accepted, while 100.0 and "100" are refused.
qint64 wholeAt(const Json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer())
        throw Unprocessable(kPlanMismatch);
    return found->get<qint64>();
}

QString textAt(const Json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        throw Unprocessable(kPlanMismatch);
    return QString::fromStdString(found->get<std::string>());
}

// Compares the rows the server rebuilt with the rows that were sent, in order and one by one. Keys
// beyond the four compared are ignored, and equal sizes are checked first because both arrays are
// indexed together.
bool sameRows(const Json &expected, const Json &sent)
{
    if (!sent.is_array() || sent.size() != expected.size())
        return false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Json &want = expected[i];
        const Json &got = sent[i];
        if (!got.is_object())
            return false;
        // The integer test is needed besides the comparison, since the JSON library treats 100 and
        // 100.0 as equal.
        for (const char *key : {"number", "principalCents", "interestCents"})
            if (!got.contains(key) || !got[key].is_number_integer() || got[key] != want[key])
                return false;
        if (!got.contains("dueDate") || got["dueDate"] != want["dueDate"])
            return false;
    }
    return true;
}

// Expects rows from the server's own rebuilt plan: the keys are read without type checks, so sent
// rows must not be passed in directly.
std::vector<LedgerInstallment> installmentsOf(const Json &rows, const LoanPosition &position, QDate today)
{
    std::vector<LedgerInstallment> installments;
    for (const Json &row : rows) {
        LedgerInstallment installment;
        installment.number = int(row["number"].get<qint64>());
        installment.dueDate = QDate::fromString(QString::fromStdString(row["dueDate"].get<std::string>()), Qt::ISODate);
        installment.principalCents = row["principalCents"].get<qint64>();
        installment.interestCents = row["interestCents"].get<qint64>();
        installments.push_back(std::move(installment));
    }
    // The opening row stands for what was paid: settled by construction.
    if (position.principalPaidCents > 0 && !installments.empty()) {
        // This applies only when some principal was paid. Otherwise the first row is an ordinary
        // one still to be paid and must stay unsettled.
        LedgerInstallment &opening = installments.front();
        opening.paidPrincipalCents = opening.principalCents;
        opening.paidInterestCents = opening.interestCents;
        opening.settledOn = today;
    }
    return installments;
}

} // namespace

// Adds capital to an open loan and spreads it, together with the principal still owed, over a new
// schedule. Settled and partly paid rows stay in the current schedule, and the new rows are
// numbered after them.
QString topUpLoan(Transaction &tx, const Caller &caller, const QString &loanId, const Json &body)
{
    caller.requireWrite({Role::Manager}, u"credit-restructuring"_qs);
    BodyReader reader(body);
    const std::optional<qint64> extra = reader.whole("extraCapitalCents", u"Indique o capital adicional."_qs);
    if (!extra || *extra < 1 || *extra > 1'000'000'000'000LL)
        reader.refuse(u"Indique o capital adicional."_qs);
    const std::optional<qint64> term = reader.whole("term", u"Indique o prazo do reforço."_qs);
    const std::optional<qint64> termDays = reader.whole("termDays", u"Indique o prazo do reforço."_qs);
    // `termDays` wins when both terms are sent. Otherwise `term` is required and counts in the
    // loan's own unit, from 1 to 360.
    if (termDays ? (*termDays < 1 || *termDays > kMaxTermDays) : (!term || *term < 1 || *term > 360))
        reader.refuse(u"Indique o prazo do reforço."_qs);
    const std::optional<QString> accountId = reader.uuid("accountId", true);
    const qint64 graceDays = reader.whole("graceDays", u"Indique uma carência entre 0 e 365 dias."_qs).value_or(0);
    if (graceDays < 0 || graceDays > kMaxGraceDays)
        reader.refuse(u"Indique uma carência entre 0 e 365 dias."_qs);
    // A missing reason gets the default text, and a long one is cut to 500 characters, not
    // refused.
    const QString reason =
        reader.text("reason", u"O motivo deve ser um texto."_qs).value_or(u"Reforço de capital"_qs).left(500);
    // The optionals are dereferenced without a test from here on, so bad input has to end the
    // request at this point.
    reader.check();

    const QString organizationId = caller.organizationId();
    std::optional<StoredLoan> loan = lockLoan(tx, organizationId, loanId);
    if (!loan)
        throw NotFound();
    requireOpen(*loan, "O crédito mudou entretanto: só créditos vigentes podem ser reforçados.");
    const std::optional<SqlRow> account =
        tx.one(u"SELECT active FROM accounts WHERE id = ? AND organization_id = ?"_qs, {*accountId, organizationId});
    if (!account)
        throw Unprocessable("accountId must be a UUID");
    if (!account->flag(0))
        throw Unprocessable("A conta de desembolso está encerrada.");
    const std::optional<SqlRow> product = findScheduleProduct(tx, organizationId, loan->productId);
    if (!product)
        throw NotFound();

    const QDate today = organizationToday(tx, organizationId);
    const QString now = utcNowText();
    std::vector<LedgerInstallment> installments = loadInstallments(tx, loan->id);
    // The figures and the position must be taken before the loop below, which shrinks partly paid
    // rows to what was paid. Read afterwards, the unpaid remainder of those rows would be missing
    // from the new capital and from the previous snapshot.
    const LoanFigures before = loanFigures(installments, loan->lateTerms, today);
    const LoanPosition position = positionOf(installments);

    // Settled rows stay; a partly paid row closes at what was paid; untouched
    // rows are archived. Charges due on any of them are waived.
    std::vector<QString> archived;
    int kept = 0;
    for (LedgerInstallment &installment : installments) {
        if (installment.remainingCents() == 0) {
            ++kept;
            continue;
        }
        // A payment of late interest or penalty alone is enough to keep the row. It then closes
        // with zero principal and zero interest but still carries that payment.
        if (installment.paidCents() == 0 && installment.paidLateInterestCents == 0 && installment.paidPenaltyCents == 0) {
            archived.push_back(installment.id);
            continue;
        }
        // The charges are worked out before the row is changed, because they depend on its amounts
        // and settlement. A row of 10000 principal and 1000 interest with 4000 and 1000 paid then
        // closes at 4000 and 1000. The missing 6000 returns through `position`, taken earlier.
        const Charges due = chargesDue(loan->lateTerms, installment, today);
        installment.waivedLateInterestCents += due.lateInterestCents;
        installment.waivedPenaltyCents += due.penaltyCents;
        installment.principalCents = installment.paidPrincipalCents;
        installment.interestCents = installment.paidInterestCents;
        installment.settledOn = today;
        saveInstallmentProgress(tx, installment, now);
        ++kept;
    }

    // The product supplies the pricing, but the loan keeps its own term unit, and the product's
    // month bounds are set to 0 so they do not limit the top-up.
    ScheduleProduct pricing = scheduleProductOf(*product);
    pricing.termUnit = loan->termUnit;
    pricing.minMonths = 0;
    pricing.maxMonths = 0;
    ScheduleRequest request;
    // With 60000 outstanding and 40000 extra, the new schedule spreads 100000. Unpaid interest is
    // left out here and added to the first row later.
    request.principalCents = position.outstandingPrincipalCents + *extra;
    request.start = today.addDays(graceDays);
    // Days round up to started months: 30 days give 59 / 30 = 1 and 45 days give 74 / 30 = 2.
    // Without `termDays`, a month loan leaves the day term empty, 6 weeks become 42 days, and any
    // other unit is read as days.
    if (termDays) {
        request.months = (*termDays + 29) / 30;
        request.termDays = *termDays;
    } else if (loan->termUnit == u"months") {
        request.months = *term;
    } else {
        request.months = 1;
        request.termDays = loan->termUnit == u"weeks" ? *term * 7 : *term;
    }
    const std::optional<LoanSchedule> schedule = loanSchedule(pricing, request);
    if (!schedule || schedule->rows.empty())
        throw Unprocessable("Nenhum escalão do produto cobre este prazo.");
    std::vector<LedgerInstallment> rows;
    for (const ScheduledInstallment &scheduled : schedule->rows) {
        LedgerInstallment row;
        // With three rows kept, the scheduled row 1 becomes installment 4.
        row.number = kept + scheduled.number;
        row.dueDate = scheduled.dueDate;
        row.principalCents = scheduled.principalCents;
        row.interestCents = scheduled.interestCents;
        rows.push_back(std::move(row));
    }
    // Carried interest is due in full with the first new installment and stays out of the
    // principal, so no interest is calculated on it. The check for empty rows above makes front()
    // valid.
    rows.front().interestCents += position.unpaidInterestCents;
    replaceSchedule(tx, *loan, archived, rows, now);
    const qint64 months = termDays ? (*termDays + 29) / 30 : request.months;
    // A month loan has no day term, so `term_days` is written as null for it.
    refreshLoan(tx, *loan, today, LoanState::Open, u"rescheduled_at = ?, months = ?, term_days = ?"_qs,
                {now, months, request.termDays ? QVariant(*request.termDays) : QVariant()});

    // Uses the overdue days measured before the change, since this status belongs to the previous
    // snapshot.
    const QString status = loanStatus(loan->state, before.daysOverdue);
    Json next = Json::object();
    // This is the loan's stored principal plus the extra, whereas newCapitalCents holds only what
    // the new schedule spreads.
    next["principalCents"] = loan->principalCents + *extra;
    next["newCapitalCents"] = request.principalCents;
    next["carriedInterestCents"] = position.unpaidInterestCents;
    next["extraCapitalCents"] = *extra;
    next["months"] = months;
    next["termDays"] = request.termDays ? Json(*request.termDays) : Json();
    next["graceDays"] = graceDays;
    next["adjustmentType"] = "topup";
    recordAdjustment(tx, caller, *loan, u"topup"_qs, reason, snapshotOf(position, loan->months, status), next, *extra);

    LedgerPostings postings(tx, caller, today);
    // Only the extra capital leaves the account, hence the negative amount; the old principal and
    // the carried interest are not paid out again. An insufficient balance is refused here, after
    // the schedule was rewritten, so that refusal relies on the rollback.
    postings.cash(CashMove{*accountId, u"loan.topup"_qs, -*extra, u"Reforço de capital"_qs, loan->clientName, loan->id,
                           {}},
                  "Saldo insuficiente na conta de desembolso.");
    // The same amount stands in opposite columns of the two lines, which keeps the entry balanced.
    postings.journal(u"loan.topup"_qs, u"Reforço de capital"_qs, loan->id,
                     {{u"1200"_qs, *extra, 0}, {u"1000"_qs, 0, *extra}});
    postings.finish(loan->code);
    Json details = Json::object();
    details["amount_cents"] = *extra;
    details["loan_id"] = loan->id.toStdString();
    details["reason"] = reason.toStdString();
    writeAudit(tx, caller, u"loan.topup"_qs, loan->id, loan->code, details);
    return loan->id;
}

// Applies a plan worked out by the workstation. Its starting figures, terms, amounts and rows are
// each compared with the server's own before anything is written, and the first mismatch ends the
// request.
QString adjustLoan(Transaction &tx, const Caller &caller, const Json &body)
{
    caller.requireWrite({Role::Manager}, u"credit-restructuring"_qs);
    BodyReader reader(body);
    const std::optional<QString> loanId = reader.uuid("loanId", true);
    const QString reason = reader.requiredText("reason", 3, 500, u"Indique o motivo da reestruturação."_qs);
    reader.check();
    const Json &previous = objectAt(body, "previousSnapshot");
    const Json &next = objectAt(body, "newSnapshot");

    const QString organizationId = caller.organizationId();
    std::optional<StoredLoan> loan = lockLoan(tx, organizationId, *loanId);
    if (!loan)
        throw Unprocessable("loanId must be a UUID");
    if (loan->state != LoanState::Open)
        throw Unprocessable("Só créditos vigentes podem ser reestruturados.");

    const QDate today = organizationToday(tx, organizationId);
    const QString now = utcNowText();
    const std::vector<LedgerInstallment> installments = loadInstallments(tx, loan->id);
    const LoanFigures figures = loanFigures(installments, loan->lateTerms, today);
    const QString status = loanStatus(loan->state, figures.daysOverdue);
    const LoanPosition position = positionOf(installments);

    // The picture the workstation saw must still be the loan's.
    if (wholeAt(previous, "outstandingPrincipalCents") != position.outstandingPrincipalCents
        || wholeAt(previous, "unpaidInterestCents") != position.unpaidInterestCents
        || wholeAt(previous, "balanceCents") != figures.balanceCents || textAt(previous, "status") != status)
        throw Conflict("O crédito mudou entretanto (foi registado um pagamento). Actualize e tente novamente.");

    // Filled field by field from the request, each value checked as it arrives, because
    // plan.schedule() later calculates from it.
    RestructuringPlan plan;
    plan.type = textAt(next, "adjustmentType");
    if (!QStringList{u"hardship"_qs, u"term"_qs, u"renewal"_qs, u"grace"_qs, u"waiver"_qs}.contains(plan.type))
        throw Unprocessable("O tipo de reestruturação não é válido.");
    plan.frequency = textAt(next, "paymentFrequency");
    if (!QStringList{u"monthly"_qs, u"biweekly"_qs, u"weekly"_qs, u"single"_qs}.contains(plan.frequency))
        throw Unprocessable("A periodicidade da reestruturação não é válida.");
    plan.termDays = wholeAt(next, "termDays");
    if (plan.termDays < 1 || plan.termDays > kMaxTermDays)
        throw Unprocessable("Indique o prazo da reestruturação.");
    plan.graceDays = wholeAt(next, "graceDays");
    if (plan.graceDays < 0 || plan.graceDays > kMaxGraceDays)
        throw Unprocessable("Indique uma carência entre 0 e 365 dias.");
    if (plan.type == u"grace" && plan.graceDays < 1)
        throw Unprocessable("Indique quantos dias o cliente fica sem pagar.");
    // The rate may be a whole or a decimal number. Despite the key's name, its period comes from
    // `rateBasis`, which falls back to monthly when absent or not text.
    const auto rate = next.find("monthlyRate");
    if (rate == next.end() || !rate->is_number() || !std::isfinite(rate->get<double>()) || rate->get<double>() < 0
        || rate->get<double>() > 100)
        throw Unprocessable("A taxa da reestruturação deve estar entre 0 e 100.");
    plan.rate = rate->get<double>();
    plan.rateBasis = rateBasisFromCode(next.contains("rateBasis") && next["rateBasis"].is_string()
                                           ? QString::fromStdString(next["rateBasis"].get<std::string>())
                                           : u"monthly"_qs);
    if (plan.type == u"waiver") {
        // The justification is what follows the first " — " in the reason; the 3 skips the
        // separator itself. "Perdão — doença" leaves six characters and passes, "Perdão — erro"
        // leaves four and is refused.
        const qsizetype dash = reason.indexOf(u" — "_qs);
        if (dash < 0 || reason.mid(dash + 3).trimmed().size() < kMinWaiverJustification)
            throw Unprocessable("Indique o motivo do perdão de juros e mora.");
        if (plan.rate != 0)
            throw Unprocessable("O perdão de juros e mora não tem taxa.");
    } else {
        bool offered = false;
        // Term, basis and rate must all match within one option, taken from any active product of
        // the organisation. Rates are compared in whole hundredths, so 2.5 and 2.4999999 both
        // become 250 and floating-point noise does not cause a refusal.
        for (const RestructuringTermOption &option : restructuringTermOptionList(activeProducts(tx, organizationId)))
            if (option.termDays == plan.termDays && option.rateBasis == plan.rateBasis
                && std::llround(option.ratePercent * 100) == std::llround(plan.rate * 100))
                offered = true;
        if (!offered)
            throw Unprocessable("A taxa e o prazo não correspondem a nenhuma opção dos produtos activos.");
    }
    plan.position = position;
    const bool renewal = plan.type == u"renewal";
    // A renewal turns unpaid interest into capital, a waiver drops it, and the other types carry
    // it beside the capital. With 60000 outstanding and 5000 interest, capital and carried
    // interest are 65000 and 0 for a renewal, 60000 and 0 for a waiver, 60000 and 5000 otherwise.
    plan.newCapitalCents = position.outstandingPrincipalCents + (renewal ? position.unpaidInterestCents : 0);
    plan.carriedInterestCents = renewal || plan.type == u"waiver" ? 0 : position.unpaidInterestCents;
    if (plan.newCapitalCents < 1)
        throw Unprocessable("O crédito seleccionado não tem capital em dívida para reestruturar.");
    // The sent principal also counts what was already repaid: 40000 paid and a renewed capital of
    // 65000 must arrive as 105000.
    if (wholeAt(next, "newCapitalCents") != plan.newCapitalCents
        || wholeAt(next, "carriedInterestCents") != plan.carriedInterestCents
        || wholeAt(next, "principalCents") != position.principalPaidCents + plan.newCapitalCents)
        throw Unprocessable(kPlanMismatch);

    // The workstation's day may be one off the server's around midnight.
    const auto sent = next.find("schedule");
    // Stays null until one of the three days reproduces the sent rows, which is how a failed match
    // is recognised below.
    Json schedule;
    // The server's own day is tried first, then the day before and the day after. The rebuilt rows
    // are the ones kept, never the sent ones.
    for (const qint64 offset : {0, -1, 1}) {
        const Json rebuilt = plan.schedule(today.addDays(offset));
        if (sent != next.end() && sameRows(rebuilt, *sent)) {
            schedule = rebuilt;
            break;
        }
    }
    if (schedule.is_null())
        throw Unprocessable(kPlanMismatch);

    // Settled rows are archived too, unlike in a top-up: the opening row of the new schedule takes
    // their place.
    std::vector<QString> archived;
    for (const LedgerInstallment &installment : installments)
        archived.push_back(installment.id);
    std::vector<LedgerInstallment> rows = installmentsOf(schedule, position, today);
    replaceSchedule(tx, *loan, archived, rows, now);
    // Started months count as whole ones: 60 days give 2 and 61 days give 3.
    const qint64 months = plan.termDays / 30 + (plan.termDays % 30 > 0 ? 1 : 0);
    // The rate is stored in hundredths of a percent, so an effective rate of 2.5 is written as
    // 250.
    refreshLoan(tx, *loan, today, LoanState::Open,
                u"restructured = TRUE, rescheduled_at = ?, months = ?, term_days = ?, payment_frequency = ?, "
                "rate_bps = ?"_qs,
                {now, months, plan.termDays, plan.frequency, qint64(std::llround(plan.effectiveRate() * 100))});
    // The previous snapshot is built again from the stored loan, while the new one is kept as it
    // was sent.
    Json previousStored = snapshotOf(position, loan->months, status);
    recordAdjustment(tx, caller, *loan, plan.type, reason, previousStored, next, plan.newCapitalCents);
    Json details = Json::object();
    details["loan_id"] = loan->id.toStdString();
    details["adjustment_type"] = plan.type.toStdString();
    details["reason"] = reason.toStdString();
    writeAudit(tx, caller, u"loan.adjust"_qs, loan->id, loan->code, details);
    return loan->id;
}

} // namespace server
