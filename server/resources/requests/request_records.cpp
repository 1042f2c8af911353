/*
 * Turns stored requests into the JSON that answers carry, for one request or for a page of them.
 * Both reads share one column list and one set of joins, and requestJson takes values from the row
 * by position, so a column inserted in the middle of the list shifts every position after it.
 * findRequest returns the raw row for code that reads it by column name; requestRecord wraps it
 * for answers and turns a missing row into NotFound. Both queries are bound to an organisation id,
 * so an id of another organisation counts as missing.
 */
#include "server/resources/requests/request_records.h"

#include "server/api/search_text.h"
#include "server/http/http_error.h"
#include "server/storage/transaction.h"

namespace server {

namespace {

// The record's columns in answer order; client and product names through joins.
const char *const kRequestColumns =
    "r.id, r.code, r.stage, r.version, r.client_id, c.name AS client_name, c.code AS client_code, r.product_id, "
    "p.name AS product_name, r.currency, r.amount_cents, r.months, r.term_days, r.term_unit, r.reason, r.purpose, "
    "r.created_by, r.created_by_name, r.approved_by, r.approved_by_name, r.approved_at, r.authorized, "
    "r.authorized_by, r.authorized_by_name, r.authorized_at, r.loan_id, r.created_at, r.updated_at, "
    "l.payments_count, l.settled_installments, l.total_installments";

// The loan join is a LEFT JOIN because loan_id is null on a request without a loan; an inner join
// would drop such requests from lists and lookups.
const char *const kRequestJoins =
    " FROM requests r JOIN clients c ON c.id = r.client_id JOIN products p ON p.id = r.product_id "
    "LEFT JOIN loans l ON l.id = r.loan_id ";

// Written as the list-order index of the requests table has it, so the
// first page is read from that index.
const char *const kOpenFirst =
    "(CASE WHEN r.stage IN ('documentation', 'analysis', 'committee', 'approved') THEN 0 ELSE 1 END) ASC, "
    "r.updated_at DESC, r.id DESC";

// Builds the ORDER BY text from fixed column names: the client's sort word only picks a branch and
// is never pasted into the SQL. A sort word with no branch of its own falls to created_at.
QString orderOf(const ListQuery &query, SqlDialect dialect)
{
    if (!query.hasSort)
        return QString::fromLatin1(kOpenFirst);
    QString column = u"r.created_at"_qs;
    if (query.sort == u"name")
        column = sqlFoldExpression(u"c.name"_qs, dialect);
    else if (query.sort == u"status")
        column = u"r.stage"_qs;
    else if (query.sort == u"amount_cents")
        column = u"r.amount_cents"_qs;
    const QString direction = query.direction == SortDirection::Ascending ? u" ASC"_qs : u" DESC"_qs;
    // The id breaks ties in the same direction, so rows with equal keys, such as two requests of
    // one client sorted by name, keep one order from page to page.
    return column + direction + u", r.id"_qs + direction;
}

Json optionalText(const SqlRow &row, int column)
{
    const std::optional<QString> text = row.optionalText(column);
    return text ? Json(text->toStdString()) : Json();
}

} // namespace

std::string listRequestsText(Transaction &tx, const QString &organizationId, const ListQuery &query)
{
    // The organisation condition stays outside the bracketed search alternatives added below;
    // without the brackets an OR would let in other organisations' requests.
    QString where = u"WHERE r.organization_id = ?"_qs;
    SqlParams params{organizationId};
    if (!query.search.isEmpty()) {
        // Names are folded once per client and product rather than once per
        // request; codes are ASCII ("PED-2026-000001"), so lower() folds them.
        const QString pattern = likeContainsPattern(foldForSearch(query.search));
        const SqlDialect dialect = tx.dialect();
        where += u" AND (lower(r.code) LIKE ? ESCAPE '\\' "
                 "OR r.client_id IN (SELECT id FROM clients WHERE organization_id = ? AND "_qs
            + sqlFoldExpression(u"name"_qs, dialect)
            + u" LIKE ? ESCAPE '\\') OR r.product_id IN (SELECT id FROM products WHERE organization_id = ? AND "_qs
            + sqlFoldExpression(u"name"_qs, dialect) + u" LIKE ? ESCAPE '\\') OR r.id = ?)"_qs;
        // Same order as the placeholders: code pattern, organisation and pattern for clients,
        // organisation and pattern for products, then the exact id. With the organisation bound
        // first that makes seven values.
        params.insert(params.end(), {pattern, organizationId, pattern, organizationId, pattern, query.search.toLower()});
    }
    // Every request has its client and product: the requests alone give the total.
    const std::optional<SqlRow> count = tx.one(u"SELECT COUNT(*) FROM requests r "_qs + where, params);
    // The count takes the filter values alone, so limit and offset go into a copy: limit 20 with
    // offset 40 reads rows 41 to 60 while the total still counts all matches.
    SqlParams pageParams = params;
    pageParams.push_back(query.limit);
    pageParams.push_back(query.offset);
    const std::vector<SqlRow> rows =
        tx.all(u"SELECT "_qs + QString::fromLatin1(kRequestColumns) + QString::fromLatin1(kRequestJoins) + where
                   + u" ORDER BY "_qs + orderOf(query, tx.dialect()) + u" LIMIT ? OFFSET ?"_qs,
               pageParams);
    Json data = Json::array();
    for (const SqlRow &row : rows)
        data.push_back(requestJson(row));
    Json answer = Json::object();
    answer["data"] = std::move(data);
    answer["total"] = count ? count->whole(0) : 0;
    // Bytes that are not valid UTF-8 are written as the replacement character; the default handler
    // would throw, and one bad name would fail the whole list.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json requestJson(const SqlRow &row)
{
    // Positions follow kRequestColumns.
    Json record = Json::object();
    const std::string stage = row.utf8(2);
    record["id"] = row.utf8(0);
    record["code"] = row.utf8(1);
    record["stage"] = stage;
    record["status"] = stage;
    record["version"] = row.whole(3);
    record["client_id"] = row.utf8(4);
    record["client_name"] = row.utf8(5);
    record["client_code"] = row.utf8(6);
    record["product_id"] = row.utf8(7);
    record["product_name"] = row.utf8(8);
    record["currency"] = row.utf8(9);
    record["amount_cents"] = row.whole(10);
    record["months"] = row.whole(11);
    const std::optional<qint64> termDays = row.optionalWhole(12);
    record["term_days"] = termDays ? Json(*termDays) : Json();
    record["term_unit"] = row.utf8(13);
    record["reason"] = optionalText(row, 14);
    record["purpose"] = optionalText(row, 15);
    // officer_name and created_by_name both come from position 17: the creator is shown as the
    // officer.
    record["officer_name"] = row.utf8(17);
    record["created_by"] = row.utf8(16);
    record["created_by_name"] = row.utf8(17);
    record["approved_by_name"] = optionalText(row, 19);
    record["approved_at"] = optionalText(row, 20);
    record["authorized"] = row.flag(21);
    record["authorized_by_name"] = optionalText(row, 23);
    record["authorized_at"] = optionalText(row, 24);
    record["loan_id"] = optionalText(row, 25);
    // The loan's own figures once disbursed (0 before).
    record["payments_count"] = row.whole(28);
    record["settled_installments"] = row.whole(29);
    record["total_installments"] = row.whole(30);
    record["created_at"] = row.utf8(26);
    record["updated_at"] = row.utf8(27);
    return record;
}

std::optional<SqlRow> findRequest(Transaction &tx, const QString &organizationId, const QString &id)
{
    return tx.one(u"SELECT "_qs + QString::fromLatin1(kRequestColumns) + QString::fromLatin1(kRequestJoins)
                      + u"WHERE r.organization_id = ? AND r.id = ?"_qs,
                  {organizationId, id});
}

Json requestRecord(Transaction &tx, const QString &organizationId, const QString &id)
{
    const std::optional<SqlRow> row = findRequest(tx, organizationId, id);
    if (!row)
        throw NotFound();
    return requestJson(*row);
}

} // namespace server
