/*
 * Builds the JSON of loans, their installments, resolutions and adjustments, without writing or
 * locking anything. Loan lists and single loans go the same way: one query fetches the rows, a
 * second sums the day's arrears for the open ones, and loanJson() joins the two. Balance and
 * counts come from the loan row, while arrears, days overdue and status are worked out for the
 * given day, so they move on even when nobody writes to the loan.
 */
#include "server/ledger/loan_records.h"

#include "server/api/search_text.h"
#include "server/ledger/late_charges.h"
#include "server/ledger/loan_figures.h"
#include "server/ledger/loan_store.h"
#include "server/api/sql_lists.h"
#include "server/storage/transaction.h"

#include <map>

namespace server {

namespace {

// loanJson() reads these by position, 0 for l.id up to 37 for l.version, and loansJson() relies on
// 0 and 11 as well. Keep the order in step with both.
const char *const kLoanColumns =
    "l.id, l.code, l.request_id, l.client_id, c.name, c.code, c.phone, c.document, l.product_id, p.name, "
    "l.currency, l.state, l.restructured, l.amount_cents, l.principal_cents, l.balance_cents, "
    "l.oldest_open_due_date, l.installment_cents, l.payments_count, l.settled_installments, l.total_installments, "
    "l.months, l.term_days, l.term_unit, l.payment_frequency, l.interest_method, l.rate_period, l.annual_rate_bps, "
    "l.rate_bps, l.rate_tier, l.maturity_date, l.disbursed_at, l.purpose, l.officer_name, c.pep, l.created_at, "
    "l.updated_at, l.version";

// Inner joins: a loan whose client or product row is missing does not appear.
const char *const kLoanJoins = " FROM loans l JOIN clients c ON c.id = l.client_id JOIN products p ON p.id = l.product_id ";

// As the list-order index of the loans table has it.
const char *const kOpenFirst = "(CASE WHEN l.state = 'open' THEN 0 ELSE 1 END) ASC, l.updated_at DESC, l.id DESC";

// The two amounts that depend on the day asked for, and so are not taken from the loan row. Both
// start at 0, which is also what a loan without summed rows shows.
struct DayFigures
{
    qint64 overdueCents = 0;
    qint64 outstandingCents = 0;
};

Json optionalText(const SqlRow &row, int column)
{
    const std::optional<QString> text = row.optionalText(column);
    return text ? Json(text->toStdString()) : Json();
}

// Arrears and principal still to fall due of the open loans among `ids`.
std::map<QString, DayFigures> dayFigures(Transaction &tx, const QStringList &ids, QDate today)
{
    std::map<QString, DayFigures> figures;
    // A page without open loans stops here; an empty IN () list is not valid SQL in common
    // databases.
    if (ids.isEmpty())
        return figures;
    const QString day = today.toString(Qt::ISODate);
    // The order follows the placeholders: the day for each of the two sums, then the ids.
    SqlParams params{day, day};
    for (const QString &id : ids)
        params.push_back(id);
    // The same rule as loanFigures(), done in SQL for a whole page at once. With principal 1000,
    // interest 100 and 40 of interest paid, a row due yesterday adds 1060 to the arrears; due
    // today or later, it adds 1000 to the outstanding principal. Archived rows are left out.
    const std::vector<SqlRow> rows = tx.all(
        u"SELECT loan_id, "
        "SUM(CASE WHEN due_date < ? THEN principal_cents + interest_cents - paid_principal_cents - paid_interest_cents "
        "ELSE 0 END), "
        "SUM(CASE WHEN due_date >= ? THEN principal_cents - paid_principal_cents ELSE 0 END) "
        "FROM installments WHERE archived = FALSE AND loan_id IN ("_qs
            + placeholderList(ids.size()) + u") GROUP BY loan_id"_qs,
        params);
    for (const SqlRow &row : rows)
        figures[row.text(0)] = DayFigures{row.whole(1), row.whole(2)};
    return figures;
}

// A loan that is not open shows 0 for arrears, outstanding principal and days overdue whatever is
// passed in, while its balance is shown as stored.
Json loanJson(const SqlRow &row, const DayFigures &day, QDate today)
{
    const LoanState state = loanStateFromCode(row.text(11));
    const bool open = state == LoanState::Open;
    const std::optional<QString> oldest = row.optionalText(16);
    // Counted from the stored due date at each read. No date, or text that does not parse as a
    // date, gives 0 days, so the loan shows as active.
    const int daysOverdue =
        open ? daysOverdueSince(oldest ? std::optional<QDate>(QDate::fromString(*oldest, Qt::ISODate)) : std::nullopt,
                                today)
             : 0;
    Json record = Json::object();
    record["id"] = row.utf8(0);
    record["code"] = row.utf8(1);
    // The contract number is the loan code under a second key; months and term_months below
    // likewise share one column.
    record["contract_number"] = row.utf8(1);
    record["request_id"] = row.utf8(2);
    record["client_id"] = row.utf8(3);
    record["client_name"] = row.utf8(4);
    record["client_code"] = row.utf8(5);
    record["client_phone"] = optionalText(row, 6);
    record["client_document"] = optionalText(row, 7);
    record["product_id"] = row.utf8(8);
    record["product_name"] = row.utf8(9);
    record["currency"] = row.utf8(10);
    // The stored state has no "overdue": an open loan gets it here once its day count is above 0.
    record["status"] = loanStatus(state, daysOverdue).toStdString();
    record["restructured"] = row.flag(12);
    record["amount_cents"] = row.whole(13);
    record["principal_cents"] = row.whole(14);
    record["balance_cents"] = row.whole(15);
    record["outstanding_cents"] = open ? day.outstandingCents : 0;
    record["overdue_cents"] = open ? day.overdueCents : 0;
    record["days_overdue"] = daysOverdue;
    record["installment_cents"] = row.whole(17);
    record["payments_count"] = row.whole(18);
    record["settled_installments"] = row.whole(19);
    record["total_installments"] = row.whole(20);
    record["months"] = row.whole(21);
    record["term_months"] = row.whole(21);
    const std::optional<qint64> termDays = row.optionalWhole(22);
    record["term_days"] = termDays ? Json(*termDays) : Json();
    record["term_unit"] = row.utf8(23);
    record["payment_frequency"] = row.utf8(24);
    record["interest_method"] = row.utf8(25);
    record["rate_period"] = row.utf8(26);
    record["annual_rate_bps"] = row.whole(27);
    record["rate_bps"] = row.whole(28);
    // Parsed without exceptions: malformed text gives a value that is not an object, and the key
    // is then left out instead of failing the whole list.
    if (const std::optional<QString> tier = row.optionalText(29)) {
        const Json parsed = Json::parse(tier->toStdString(), nullptr, false);
        if (parsed.is_object())
            record["rate_tier"] = parsed;
    }
    record["maturity_date"] = optionalText(row, 30);
    record["disbursed_at"] = row.utf8(31);
    record["purpose"] = optionalText(row, 32);
    record["officer_name"] = row.utf8(33);
    record["pep"] = row.flag(34);
    record["created_at"] = row.utf8(35);
    record["updated_at"] = row.utf8(36);
    record["version"] = row.whole(37);
    return record;
}

// Gives the text after ORDER BY. The request's sort name is only compared with known names and is
// not itself put into the SQL.
QString orderOf(const ListQuery &query, SqlDialect dialect)
{
    // Without a requested sort, open loans come first and the most recently updated lead within
    // each group. The requested direction has no effect here.
    if (!query.hasSort)
        return QString::fromLatin1(kOpenFirst);
    // Also the order for a sort name that none of the branches knows.
    QString column = u"l.created_at"_qs;
    // Folded as in the search, so case does not decide a name's place.
    if (query.sort == u"name" || query.sort == u"client_name")
        column = sqlFoldExpression(u"c.name"_qs, dialect);
    else if (query.sort == u"code")
        column = u"l.code"_qs;
    else if (query.sort == u"status")
        column = u"l.state"_qs;
    else if (query.sort == u"amount_cents")
        column = u"l.amount_cents"_qs;
    else if (query.sort == u"balance_cents")
        column = u"l.balance_cents"_qs;
    else if (query.sort == u"updated_at")
        column = u"l.updated_at"_qs;
    const QString direction = query.direction == SortDirection::Ascending ? u" ASC"_qs : u" DESC"_qs;
    // The id follows the same direction and settles ties; many loans share a state or an amount,
    // and without it pages could overlap.
    return column + direction + u", l.id"_qs + direction;
}

// Keeps the order of the rows. One query serves the whole page, so a page of 50 loans costs one
// more query and not 50.
Json loansJson(Transaction &tx, const std::vector<SqlRow> &rows, QDate today)
{
    QStringList ids;
    // Only open loans are looked up, since loanJson() shows zeros for the others.
    for (const SqlRow &row : rows)
        if (row.text(11) == u"open")
            ids << row.text(0);
    const std::map<QString, DayFigures> day = dayFigures(tx, ids, today);
    Json data = Json::array();
    for (const SqlRow &row : rows) {
        // An open loan with no unarchived installments is missing from the map and gets zeros.
        const auto found = day.find(row.text(0));
        data.push_back(loanJson(row, found == day.end() ? DayFigures{} : found->second, today));
    }
    return data;
}

} // namespace

// Answers one page as text, with the total of all matches beside it. The filters go into one
// condition that both queries use, so each value must be pushed in the order its placeholder
// appears.
std::string listLoansText(Transaction &tx, const QString &organizationId, const ListQuery &query,
                          const std::optional<QString> &clientId, QDate today)
{
    QString where = u"WHERE l.organization_id = ?"_qs;
    SqlParams params{organizationId};
    if (clientId) {
        where += u" AND l.client_id = ?"_qs;
        params.push_back(*clientId);
    }
    // Clients are searched through a subquery because the count below reads from loans alone. For
    // the same reason this condition can name only columns of l outside that subquery.
    if (!query.search.isEmpty()) {
        const QString pattern = likeContainsPattern(foldForSearch(query.search));
        const SqlDialect dialect = tx.dialect();
        where += u" AND (lower(l.code) LIKE ? ESCAPE '\\' OR l.client_id IN (SELECT id FROM clients WHERE "
                 "organization_id = ? AND ("_qs
            + sqlFoldExpression(u"name"_qs, dialect) + u" LIKE ? ESCAPE '\\' OR "_qs
            + sqlFoldExpression(u"document"_qs, dialect) + u" LIKE ? ESCAPE '\\')) OR l.id = ?)"_qs;
        // Follows the placeholders in order: pattern for the code, organization, pattern for the
        // name, pattern for the document, then the lowercased text as an exact id.
        params.insert(params.end(), {pattern, organizationId, pattern, pattern, query.search.toLower()});
    }
    const std::optional<SqlRow> count = tx.one(u"SELECT COUNT(*) FROM loans l "_qs + where, params);
    // A copy, so the count's values stay without limit and offset.
    SqlParams pageParams = params;
    pageParams.push_back(query.limit);
    pageParams.push_back(query.offset);
    const std::vector<SqlRow> rows =
        tx.all(u"SELECT "_qs + QString::fromLatin1(kLoanColumns) + QString::fromLatin1(kLoanJoins) + where
                   + u" ORDER BY "_qs + orderOf(query, tx.dialect()) + u" LIMIT ? OFFSET ?"_qs,
               pageParams);
    Json answer = Json::object();
    answer["data"] = loansJson(tx, rows, today);
    answer["total"] = count ? count->whole(0) : 0;
    // Text that is not valid UTF-8 is replaced, so one bad row does not make the whole answer
    // throw.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Takes the same path as the list, so a loan looks alike in both. An unknown id and a loan of
// another organization both give nullopt.
std::optional<Json> loanRecord(Transaction &tx, const QString &organizationId, const QString &loanId, QDate today)
{
    const std::vector<SqlRow> rows =
        tx.all(u"SELECT "_qs + QString::fromLatin1(kLoanColumns) + QString::fromLatin1(kLoanJoins)
                   + u"WHERE l.id = ? AND l.organization_id = ?"_qs,
               {loanId, organizationId});
    if (rows.empty())
        return std::nullopt;
    return loansJson(tx, rows, today).front();
}

// Lists the installments with the charges accrued up to the given day. An unknown loan gives a
// JSON null, while a loan without installments gives an empty array, so the caller can tell them
// apart.
Json installmentRecords(Transaction &tx, const QString &organizationId, const QString &loanId, QDate today)
{
    // Only the id, state and late terms are filled in; the other fields keep their initial values
    // and must not be used below.
    const std::optional<StoredLoan> loan = [&] {
        // A read: the loan's terms without a lock.
        const std::optional<SqlRow> row = tx.one(
            u"SELECT state, late_interest_enabled, late_interest_daily_bps, late_tolerance_days, late_penalty_cents, "
            "late_interest_cap_bps FROM loans WHERE id = ? AND organization_id = ?"_qs,
            {loanId, organizationId});
        if (!row)
            return std::optional<StoredLoan>();
        StoredLoan stored;
        stored.id = loanId;
        stored.state = loanStateFromCode(row->text(0));
        // Positional: the order of the five values is that of the LateTerms fields and of the
        // columns after state. The cap stays empty when its column is NULL.
        stored.lateTerms = LateTerms{row->flag(1), row->whole(2), row->whole(3), row->whole(4), row->optionalWhole(5)};
        return std::optional<StoredLoan>(stored);
    }();
    if (!loan)
        return Json();
    // A paid loan is not closed in this sense; its rows go through the ordinary status tests.
    const bool closed = loan->state == LoanState::WrittenOff || loan->state == LoanState::Settled;
    // Filters by loan only, as does loadInstallments(). The organization was checked by the query
    // above, so that one has to stay first.
    const std::vector<SqlRow> settled = tx.all(
        u"SELECT id, settled_at FROM installments WHERE loan_id = ? AND archived = FALSE ORDER BY number"_qs, {loanId});
    std::map<QString, std::optional<QString>> settledAt;
    for (const SqlRow &row : settled)
        settledAt[row.text(0)] = row.optionalText(1);
    Json list = Json::array();
    for (const LedgerInstallment &installment : loadInstallments(tx, loanId)) {
        const Charges accrued = accruedCharges(loan->lateTerms, installment, today);
        // A closed loan shows nothing left on a row, though the principal and paid amounts in the
        // record stay as stored.
        const qint64 remaining = closed ? 0 : installment.remainingCents();
        QString status;
        // The first match wins, so the order matters. A row of 1000 with 400 paid is "overdue"
        // once its due date has passed and "partial" before that; with nothing paid it is
        // "pending". On a closed loan each row takes the loan's own state, even one paid in full
        // earlier.
        if (closed)
            status = loanStateCode(loan->state);
        else if (installment.remainingCents() == 0)
            status = u"paid"_qs;
        else if (installment.dueDate < today)
            status = u"overdue"_qs;
        else if (installment.paidCents() > 0)
            status = u"partial"_qs;
        else
            status = u"pending"_qs;
        Json record = Json::object();
        record["id"] = installment.id.toStdString();
        record["loan_id"] = loanId.toStdString();
        record["number"] = installment.number;
        record["due_date"] = installment.dueDate.toString(Qt::ISODate).toStdString();
        record["principal_cents"] = installment.principalCents;
        record["interest_cents"] = installment.interestCents;
        record["paid_principal_cents"] = installment.paidPrincipalCents;
        record["paid_interest_cents"] = installment.paidInterestCents;
        record["paid_cents"] = installment.paidCents();
        record["remaining_cents"] = remaining;
        // The charges and the parts already paid towards them go out as separate fields, so these
        // two amounts are not reduced by the payments.
        record["late_interest_cents"] = accrued.lateInterestCents;
        record["penalty_cents"] = accrued.penaltyCents;
        record["paid_late_interest_cents"] = installment.paidLateInterestCents;
        record["paid_penalty_cents"] = installment.paidPenaltyCents;
        record["status"] = status.toStdString();
        // An id missing from the map gives an empty optional, and so a null in the record.
        const std::optional<QString> at = settledAt[installment.id];
        record["settled_at"] = at ? Json(at->toStdString()) : Json();
        list.push_back(std::move(record));
    }
    return list;
}

// Newest first, with the id to settle equal times. A reversed resolution stays in the list; its
// reversal fields are null as long as their columns are. An unknown loan gives an empty array.
Json resolutionRecords(Transaction &tx, const QString &organizationId, const QString &loanId)
{
    const std::vector<SqlRow> rows = tx.all(
        u"SELECT id, loan_id, resolution_type, reason, previous_balance_cents, previous_status, resolved_by, "
        "resolved_by_name, created_at, reversal_id, reversed_at, reversed_by_name, reversal_reason "
        "FROM loan_resolutions WHERE loan_id = ? AND organization_id = ? ORDER BY created_at DESC, id DESC"_qs,
        {loanId, organizationId});
    Json list = Json::array();
    for (const SqlRow &row : rows) {
        Json record = Json::object();
        record["id"] = row.utf8(0);
        record["loan_id"] = row.utf8(1);
        record["resolution_type"] = row.utf8(2);
        record["reason"] = row.utf8(3);
        record["previous_balance_cents"] = row.whole(4);
        record["previous_status"] = row.utf8(5);
        record["resolved_by"] = row.utf8(6);
        record["resolved_by_name"] = row.utf8(7);
        record["created_at"] = row.utf8(8);
        record["reversal_id"] = optionalText(row, 9);
        record["reversed_at"] = optionalText(row, 10);
        record["reversed_by_name"] = optionalText(row, 11);
        record["reversal_reason"] = optionalText(row, 12);
        list.push_back(std::move(record));
    }
    return list;
}

// The loan id in each record comes from the argument, which the query has already matched against
// the row.
Json adjustmentSummaries(Transaction &tx, const QString &organizationId, const QString &loanId)
{
    const std::vector<SqlRow> rows = tx.all(
        u"SELECT id, adjustment_type, reason, amount_cents, previous_snapshot, new_snapshot, created_by_name, "
        "created_at FROM loan_adjustments WHERE loan_id = ? AND organization_id = ? ORDER BY created_at DESC, id DESC"_qs,
        {loanId, organizationId});
    Json list = Json::array();
    for (const SqlRow &row : rows) {
        Json record = Json::object();
        record["id"] = row.utf8(0);
        record["loan_id"] = loanId.toStdString();
        record["adjustment_type"] = row.utf8(1);
        record["reason"] = row.utf8(2);
        record["amount_cents"] = row.whole(3);
        // The snapshots are stored as text and parsed here, so they appear as nested JSON and not
        // as quoted strings.
        record["previous_snapshot"] = Json::parse(row.utf8(4), nullptr, false);
        record["new_snapshot"] = Json::parse(row.utf8(5), nullptr, false);
        record["created_by_name"] = row.utf8(6);
        record["created_at"] = row.utf8(7);
        list.push_back(std::move(record));
    }
    return list;
}

} // namespace server
