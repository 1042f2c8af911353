#include "server/resources/requests/request_records.h"

#include "server/http/http_error.h"
#include "server/storage/transaction.h"

namespace server {

namespace {

// The record's columns, the joins giving the names; `open_rank` orders work
// still to do ahead of closed requests.
const char *const kRequestRows =
    "(SELECT r.id, r.organization_id, r.code, r.stage, r.version, r.client_id, c.name AS client_name, "
    "c.code AS client_code, r.product_id, p.name AS product_name, r.currency, r.amount_cents, r.months, "
    "r.term_days, r.term_unit, r.reason, r.purpose, r.created_by, r.created_by_name, r.approved_by, "
    "r.approved_by_name, r.approved_at, r.authorized, r.authorized_by, r.authorized_by_name, r.authorized_at, "
    "r.loan_id, r.created_at, r.updated_at, "
    "CASE WHEN r.stage IN ('documentation', 'analysis', 'committee', 'approved') THEN 0 ELSE 1 END AS open_rank "
    "FROM requests r JOIN clients c ON c.id = r.client_id JOIN products p ON p.id = r.product_id) request_rows";

const char *const kRequestColumns =
    "id, code, stage, version, client_id, client_name, client_code, product_id, product_name, currency, "
    "amount_cents, months, term_days, term_unit, reason, purpose, created_by, created_by_name, approved_by, "
    "approved_by_name, approved_at, authorized, authorized_by, authorized_by_name, authorized_at, loan_id, "
    "created_at, updated_at";

Json optionalText(const SqlRow &row, int column)
{
    const std::optional<QString> text = row.optionalText(column);
    return text ? Json(text->toStdString()) : Json();
}

} // namespace

const CollectionSpec &requestsSpec()
{
    static const CollectionSpec spec{
        QString::fromLatin1(kRequestRows),
        QString::fromLatin1(kRequestColumns),
        {u"code"_qs, u"client_name"_qs, u"product_name"_qs},
        {{u"created_at"_qs, u"created_at"_qs},
         {u"name"_qs, u"client_name"_qs, true},
         {u"status"_qs, u"stage"_qs},
         {u"amount_cents"_qs, u"amount_cents"_qs}},
        u"open_rank ASC, updated_at DESC, id DESC"_qs,
        QString(),
        [](const SqlRow &row) { return requestJson(row); },
        nullptr,
    };
    return spec;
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
    record["officer_name"] = row.utf8(17);
    record["created_by"] = row.utf8(16);
    record["created_by_name"] = row.utf8(17);
    record["approved_by_name"] = optionalText(row, 19);
    record["approved_at"] = optionalText(row, 20);
    record["authorized"] = row.flag(21);
    record["authorized_by_name"] = optionalText(row, 23);
    record["authorized_at"] = optionalText(row, 24);
    record["loan_id"] = optionalText(row, 25);
    // Copied from the loan once one exists; no request is disbursed yet.
    record["payments_count"] = 0;
    record["settled_installments"] = 0;
    record["total_installments"] = 0;
    record["created_at"] = row.utf8(26);
    record["updated_at"] = row.utf8(27);
    return record;
}

std::optional<SqlRow> findRequest(Transaction &tx, const QString &organizationId, const QString &id)
{
    return findRecord(tx, requestsSpec(), organizationId, id);
}

Json requestRecord(Transaction &tx, const QString &organizationId, const QString &id)
{
    const std::optional<SqlRow> row = findRequest(tx, organizationId, id);
    if (!row)
        throw NotFound();
    return requestJson(*row);
}

} // namespace server
