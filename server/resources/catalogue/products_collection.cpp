/*
 * Lists, creates and edits an organisation's credit products. Both kinds of write take the same
 * path: the body is read into ProductValues, checked against the organisation's other records, and
 * released by reader.check() before any SQL changes data. The statement then runs under a guard
 * for duplicate codes, an audit entry is written, and the row is read again for the answer. These
 * steps share the request's transaction, and lists and write answers get their form from the same
 * spec and row converter.
 */
#include "server/resources/catalogue/products_collection.h"

#include "server/api/api_routes.h"
#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/api/list_query.h"
#include "server/api/path_ids.h"
#include "server/http/http_error.h"
#include "server/http/request_id.h"
#include "server/resources/catalogue/credit_types.h"
#include "server/resources/catalogue/product_values.h"
#include "server/storage/utc_time.h"

namespace server {

namespace {

// Text that cannot be parsed, or that holds another kind of JSON, is answered as the fallback, so
// clients find a list or an object under the key in every case.
Json jsonColumn(const SqlRow &row, const QString &column, Json fallback)
{
    Json parsed = Json::parse(row.utf8(row.indexOf(column)), nullptr, false);
    return parsed.is_discarded() || parsed.type() != fallback.type() ? fallback : parsed;
}

// Refusals that need the organisation's other records.
void checkWithinOrganisation(Transaction &tx, BodyReader &reader, const QString &organizationId,
                             const ProductValues &values, const QString &ownId)
{
    if (!values.productType.isEmpty() && !creditTypeExists(tx, organizationId, values.productType))
        reader.refuse(unknownProductTypeMessage());
    // Codes differing only in case would read as the same product at the counter.
    if (values.code.isEmpty())
        return;
    // Both sides are lowered, so "CR-01" clashes with a stored "cr-01".
    for (const SqlRow &row : tx.all(u"SELECT id FROM products WHERE organization_id = ? AND lower(code) = ?"_qs,
                                    {organizationId, values.code.toLower()})) {
        // An edited product finds its own row here and must not clash with itself. A creation
        // passes an empty id, which matches no stored row, so any hit is a duplicate.
        if (row.text(0) != ownId)
            reader.refuse(duplicateProductCodeMessage());
    }
}

// Runs a statement that may meet the code's UNIQUE constraint (a product
// written meanwhile by another request) and turns that into the refusal.
template<typename Work>
void writeGuardingCode(Transaction &tx, Work &&work)
{
    try {
        // The savepoint lets a failed statement be undone on its own. Every UniqueViolation is
        // reported as a duplicate code, so pass only work in which the code is the constraint at
        // stake.
        tx.inSavepoint(std::forward<Work>(work));
    } catch (const UniqueViolation &) {
        throw Unprocessable(duplicateProductCodeMessage().toStdString());
    }
}

// Reads the row back so that the answer carries the new version and times in the same form as the
// list. A row that is not found gives an empty object.
Json storedProduct(Transaction &tx, const QString &organizationId, const QString &id)
{
    const std::optional<SqlRow> row = findRecord(tx, productsSpec(), organizationId, id);
    return row ? productJson(*row) : Json::object();
}

// Edits with optimistic locking: the client sends the version it last read, and the write goes
// through only if the row still has it. The right to write is checked before the product is looked
// up.
Json updateProduct(Transaction &tx, const Caller &caller, const QString &id, const Json &body)
{
    caller.requireWrite({Role::Manager}, u"products"_qs);
    BodyReader reader(body);
    // The search is limited to the caller's organisation, so another organisation's product is
    // answered exactly like one that does not exist.
    const std::optional<SqlRow> current = findRecord(tx, productsSpec(), caller.organizationId(), id);
    if (!current)
        throw NotFound();
    // A missing version becomes a JSON null, fails the integer test and is answered as a conflict,
    // just like an outdated one: with version 4 stored, both 3 and no version at all are turned
    // away.
    const Json &version = reader.has("version") ? body.at("version") : Json();
    if (!version.is_number_integer() || version.get<qint64>() != current->whole(u"version"_qs))
        throw Conflict();

    // Kept unchanged beside the new values, since the list of changes and the status move in the
    // audit entry need both.
    const ProductValues stored = productValuesOf(*current);
    const ProductValues values = readProductBody(reader, stored);
    // The look-ups are skipped once a field was refused, as the values may then still be the
    // stored ones.
    if (!reader.hasRefusals())
        checkWithinOrganisation(tx, reader, caller.organizationId(), values, id);
    reader.check();

    const auto before = productColumns(stored);
    const auto after = productColumns(values);
    QStringList assignments;
    SqlParams params;
    Json changed = Json::array();
    // Every column is assigned, but only those that differ are named for the audit: moving the
    // rate from 1200 to 1500 lists just "annual_rate_bps". JSON columns are compared as text.
    for (std::size_t i = 0; i < after.size(); ++i) {
        assignments << after[i].first + u" = ?"_qs;
        params.push_back(after[i].second);
        if (before[i].second != after[i].second)
            changed.push_back(after[i].first.toStdString());
    }
    // The parameters must follow the order of the question marks: the columns, updated_at, then
    // id, organisation and version from the WHERE clause. The version increment takes none.
    assignments << u"version = version + 1"_qs << u"updated_at = ?"_qs;
    params.push_back(utcNowText());
    params.push_back(id);
    params.push_back(caller.organizationId());
    params.push_back(version.get<qint64>());
    qint64 updated = 0;
    // Repeating the version in the WHERE clause makes test and write one step. If two requests
    // both hold version 4, the first moves the row to 5 and the second matches no row.
    writeGuardingCode(tx, [&](Transaction &inner) {
        updated = inner.exec(u"UPDATE products SET "_qs + assignments.join(u", "_qs)
                                 + u" WHERE id = ? AND organization_id = ? AND version = ?"_qs,
                             params);
    });
    if (updated != 1)
        throw Conflict();   // another write moved the version meanwhile

    Json details = Json::object();
    // An edit that alters nothing still raises the version and leaves an audit entry, with this
    // list empty.
    details["changed"] = std::move(changed);
    if (stored.status != values.status) {
        details["from"] = stored.status.toStdString();
        details["to"] = values.status.toStdString();
    }
    writeAudit(tx, caller, u"product.update"_qs, id, values.code, details);
    return storedProduct(tx, caller.organizationId(), id);
}

} // namespace

// Answers use the column names in snake_case, while write bodies use camelCase keys, so an answer
// cannot be sent back unchanged as a body.
Json productJson(const SqlRow &row)
{
    Json product = Json::object();
    product["id"] = row.text(u"id"_qs).toStdString();
    product["code"] = row.text(u"code"_qs).toStdString();
    product["name"] = row.text(u"name"_qs).toStdString();
    product["description"] = row.text(u"description"_qs).toStdString();
    product["currency"] = row.text(u"currency"_qs).toStdString();
    product["product_type"] = row.text(u"product_type"_qs).toStdString();
    const std::string status = row.text(u"status"_qs).toStdString();
    product["status"] = status;
    // Derived from the status, not stored: "draft" and "inactive" both give false.
    product["active"] = status == "active";
    product["annual_rate_bps"] = row.whole(u"annual_rate_bps"_qs);
    product["rate_period"] = row.text(u"rate_period"_qs).toStdString();
    product["interest_method"] = row.text(u"interest_method"_qs).toStdString();
    product["payment_frequency"] = row.text(u"payment_frequency"_qs).toStdString();
    product["min_amount_cents"] = row.whole(u"min_amount_cents"_qs);
    product["max_amount_cents"] = row.whole(u"max_amount_cents"_qs);
    product["min_months"] = row.whole(u"min_months"_qs);
    product["max_months"] = row.whole(u"max_months"_qs);
    product["term_unit"] = row.text(u"term_unit"_qs).toStdString();
    product["min_term_days"] = row.whole(u"min_term_days"_qs);
    product["max_term_days"] = row.whole(u"max_term_days"_qs);
    product["rate_tiers"] = jsonColumn(row, u"rate_tiers"_qs, Json::array());
    product["fees"] = jsonColumn(row, u"fees"_qs, Json::array());
    product["penalties"] = jsonColumn(row, u"penalties"_qs, Json::array());
    product["grace_period_days"] = row.whole(u"grace_period_days"_qs);
    product["eligibility_rules"] = jsonColumn(row, u"eligibility_rules"_qs, Json::object());
    product["late_interest_enabled"] = row.flag(u"late_interest_enabled"_qs);
    product["late_interest_daily_bps"] = row.whole(u"late_interest_daily_bps"_qs);
    product["late_tolerance_days"] = row.whole(u"late_tolerance_days"_qs);
    product["late_penalty_cents"] = row.whole(u"late_penalty_cents"_qs);
    const std::optional<qint64> cap = row.optionalWhole(u"late_interest_cap_bps"_qs);
    // A product without a cap answers null, so the key is always there.
    product["late_interest_cap_bps"] = cap ? Json(*cap) : Json();
    product["version"] = row.whole(u"version"_qs);
    product["created_at"] = row.text(u"created_at"_qs).toStdString();
    product["updated_at"] = row.text(u"updated_at"_qs).toStdString();
    return product;
}

const CollectionSpec &productsSpec()
{
    // Built once, on first use. The column list must name everything that productJson and
    // productValuesOf read, so a new field has to be added here as well. In the default order, id
    // settles ties between products created at the same time.
    static const CollectionSpec spec{
        u"products"_qs,
        u"id, code, name, description, currency, product_type, status, annual_rate_bps, rate_period, "
        "interest_method, payment_frequency, min_amount_cents, max_amount_cents, min_months, max_months, term_unit, "
        "min_term_days, max_term_days, rate_tiers, fees, penalties, grace_period_days, eligibility_rules, "
        "late_interest_enabled, late_interest_daily_bps, late_tolerance_days, late_penalty_cents, "
        "late_interest_cap_bps, version, created_at, updated_at"_qs,
        {u"name"_qs, u"code"_qs, u"description"_qs},
        {{u"created_at"_qs, u"created_at"_qs}, {u"name"_qs, u"name"_qs, true}, {u"status"_qs, u"status"_qs}},
        u"created_at DESC, id DESC"_qs,
        QString(),
        productJson,
        nullptr,
    };
    return spec;
}

// Takes the actor as plain values and checks no rights, so whoever calls it must do that first, as
// the POST route does.
Json createProduct(Transaction &tx, const QString &organizationId, const QString &actorId, const QString &actorName,
                   const Json &body)
{
    BodyReader reader(body);
    // Starting from the defaults leaves name and code empty, which is what makes their absence
    // from the body a refusal.
    const ProductValues values = readProductBody(reader, ProductValues{});
    if (!reader.hasRefusals())
        checkWithinOrganisation(tx, reader, organizationId, values, QString());
    reader.check();

    const QString id = QString::fromStdString(newUuid());
    const QString now = utcNowText();
    // Names and parameters are matched by position, so the two lists must grow together. The
    // version starts at 1, the number the first edit has to send.
    QStringList columns{u"id"_qs, u"organization_id"_qs, u"created_by"_qs, u"created_at"_qs, u"updated_at"_qs,
                        u"version"_qs};
    SqlParams params{id, organizationId, actorId, now, now, 1};
    for (auto &[column, value] : productColumns(values)) {
        columns << column;
        params.push_back(value);
    }
    // One mark for each column, counted after the product's own columns were added.
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << u"?"_qs;
    writeGuardingCode(tx, [&](Transaction &inner) {
        inner.exec(u"INSERT INTO products ("_qs + columns.join(u", "_qs) + u") VALUES ("_qs + marks.join(u", "_qs)
                       + u")"_qs,
                   params);
    });

    Json details = Json::object();
    details["name"] = values.name.toStdString();
    details["status"] = values.status.toStdString();
    writeAudit(tx, AuditEntry{organizationId, u"product.create"_qs, actorId, actorName, id, values.code, details,
                              QString()});
    return storedProduct(tx, organizationId, id);
}

// Listing asks for no role. Creation checks the right to write here, while editing leaves that to
// updateProduct.
void registerProductRoutes(ApiRoutes &routes)
{
    routes.get("/products", [](const Request &request, const Caller &caller, Transaction &tx) {
        return Answer::jsonText(200, listRecordsText(tx, productsSpec(), caller.organizationId(),
                                                     parseListQuery(request)));
    });
    routes.add(Method::Post, "/products", [](const Request &request, const Caller &caller, Transaction &tx) {
        caller.requireWrite({Role::Manager}, u"products"_qs);
        return Answer::created(createProduct(tx, caller.organizationId(), caller.userId(), caller.displayName(),
                                             request.json()));
    });
    routes.add(Method::Patch, "/products/{id}", [](const Request &request, const Caller &caller, Transaction &tx) {
        const QString id = pathId(request);
        return Answer::ok(updateProduct(tx, caller, id, request.json()));
    });
}

} // namespace server
