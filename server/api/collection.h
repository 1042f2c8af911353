#pragma once

#include "core/domain/json.h"
#include "server/api/audit_trail.h"
#include "server/api/list_query.h"
#include "server/api/role.h"
#include "server/api/row_json.h"
#include "server/storage/transaction.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The organisation-scoped collection machinery: list (paging, search,
// whitelisted order, {"data", "total"}), read one, create, update with
// `version` (merge: only the keys sent; null clears) and delete, for any
// table that has the columns id, organization_id, created_at, updated_at,
// version (and code when it has a code prefix). Every identifier here comes
// from a declaration written in our code; nothing from a request reaches SQL text.
//
// A collection is declared once and handed to registerCollectionRoutes()
// (collection_routes.h), or used piecewise by a handler with rules of its own.
namespace server {

class BodyReader;
class Caller;

// One value of the sort parameter and the column it orders by. Text
// columns people read (names) order by their search fold, so "Óleos" sits
// among the O's on both databases rather than after "Z".
struct SortColumn
{
    QString key;
    QString column;
    bool byFold = false;
};

struct CollectionSpec
{
    QString table;                   // e.g. "businesses"
    QString columns;                 // select list, e.g. "id, code, legal_name, …"
    QStringList searchColumns;       // "contains" columns of q (exact id always matches too)
    // The whitelist of the sort parameter: its value → a real column.
    std::vector<SortColumn> sortColumns;
    // Without a sort parameter.
    QString defaultOrder = u"created_at DESC, id DESC"_qs;
    // A fixed condition of our own ("deleted_at IS NULL"), or "".
    QString filter;
    std::function<Json(const SqlRow &)> toJson;
    // When set, list pages are written from the rows without a Json tree
    // (toJson must then give the same record).
    std::shared_ptr<const RowJson> rowJson;
    // What q must equal exactly (besides the "contains" columns): the id, or
    // its text where ids are numbers.
    QString exactSearchColumn = u"id"_qs;
};

// The ORDER BY text of a list: the mapped column and direction with "id" as
// tie-break, or the collection's default order.
QString orderClause(const CollectionSpec &spec, const ListQuery &query, SqlDialect dialect);

// {"data": [...], "total": n} of the organisation's records.
Json listRecords(Transaction &tx, const CollectionSpec &spec, const QString &organizationId, const ListQuery &query);
// The same as JSON text, written straight from the rows when the collection
// describes its record (rowJson).
std::string listRecordsText(Transaction &tx, const CollectionSpec &spec, const QString &organizationId,
                            const ListQuery &query);
// Every matching record, in the default order (small collections the client
// reads whole, such as the payment accounts).
Json allRecords(Transaction &tx, const CollectionSpec &spec, const QString &organizationId);
// The record when it exists in the organisation (and passes the filter).
std::optional<SqlRow> findRecord(Transaction &tx, const CollectionSpec &spec, const QString &organizationId,
                                 const QString &id);

// One key of a write body and the column it fills.
struct FieldSpec
{
    std::string bodyKey;   // camelCase, as the client sends it
    QString column;
    bool required = false;   // on create; on update it may be left out but not cleared
    // Validates and converts a present, non-null value; refusals go to the
    // reader. Empty texts count as null for optional fields.
    std::function<QVariant(BodyReader &reader, const std::string &key)> read;
    // The refusal when a required key is missing or cleared.
    QString missingMessage;
};

struct WriteRights
{
    std::vector<Role> roles;   // default writers
    QString widenedBy;         // route key whose holders may also write; "" for none
};

struct WritableCollection
{
    CollectionSpec spec;
    std::vector<FieldSpec> fields;
    QString codePrefix;        // "" when records have no code
    WriteRights rights;
    QString auditCreate;
    QString auditUpdate;
    QString auditDelete;
    // Soft delete sets deleted_at (hidden by the collection's filter); else DELETE.
    bool softDelete = true;
    // Extra rule after the fields were read: the merged values of the record
    // (column → value) for refusals across fields. May be empty.
    std::function<void(BodyReader &reader, const std::vector<std::pair<QString, QVariant>> &values)> crossCheck;
};

void requireWriteRights(const Caller &caller, const WriteRights &rights);

// A record's creation in two halves: prepareCreate() does what needs no
// database (rights, the body's checks, id, times, the statement) before the
// transaction, so that SQLite's one writer thread does only the rest;
// insertPrepared() takes the code, stores the record and its audit entry and
// answers the created record's JSON text.
struct PreparedCreate
{
    QString id;
    QString organizationId;
    QDate today;
    QString sql;
    SqlParams params;
    int codeAt = -1;   // the code's position in params; -1 for a collection without codes
    std::optional<AuditEntry> audit;
};
PreparedCreate prepareCreate(const Caller &caller, const WritableCollection &collection, const Json &body);
// `prepared` gets its code; it is left to be freed by its maker, off the
// writer thread.
std::string insertPrepared(Transaction &tx, const WritableCollection &collection, PreparedCreate &prepared);
// 404 unknown, 409 "conflict: version" when version is missing, null or
// stale, 422 for refused values.
Json updateRecord(Transaction &tx, const Caller &caller, const WritableCollection &collection, const QString &id,
                  const Json &body);
void deleteRecord(Transaction &tx, const Caller &caller, const WritableCollection &collection, const QString &id);

} // namespace server
