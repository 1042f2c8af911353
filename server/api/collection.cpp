/*
 * Builds and runs the SQL for whatever table a CollectionSpec describes, binding request values as
 * parameters. Reads share whereClause(), which confines them to one organisation and the
 * collection's filter. Writes check the caller's rights first; creates and updates then gather
 * refusals in a BodyReader and call its check() before any row is written. A create is prepared
 * without a transaction and finished by insertPrepared(), while an update depends on the version
 * column to notice competing writes.
 */
#include "server/api/collection.h"

#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/api/caller.h"
#include "server/api/json_text.h"
#include "server/api/record_codes.h"
#include "server/api/search_text.h"
#include "server/http/http_error.h"
#include "server/http/request_id.h"
#include "server/storage/utc_time.h"

namespace server {

namespace {

// Pushes its parameters in the order of the placeholders in the returned text, so callers must
// append further conditions and their values after it. A null `query` means no search, as for
// findRecord() and allRecords().
QString whereClause(Transaction &tx, const CollectionSpec &spec, const QString &organizationId,
                    const ListQuery *query, SqlParams &params)
{
    QString where = u"organization_id = ?"_qs;
    params.push_back(organizationId);
    // The parentheses keep an OR inside the filter from escaping the organisation condition:
    // "organization_id = ? AND (a OR b)".
    if (!spec.filter.isEmpty())
        where += u" AND ("_qs + spec.filter + u")"_qs;
    if (query && !query->search.isEmpty()) {
        where += u" AND "_qs + sqlSearchCondition(spec.searchColumns, spec.exactSearchColumn, tx.dialect());
        const QString pattern = likeContainsPattern(foldForSearch(query->search));
        // One pattern for each search column, then the exact value last: two columns give
        // organisation, pattern, pattern, term. The exact term is only lowercased, not folded or
        // wrapped as a pattern, because it has to equal the stored text.
        for (qsizetype i = 0; i < spec.searchColumns.size(); ++i)
            params.push_back(pattern);
        params.push_back(query->search.toLower());
    }
    return where;
}

Json rowsToJson(const CollectionSpec &spec, const std::vector<SqlRow> &rows)
{
    Json data = Json::array();
    for (const SqlRow &row : rows)
        data.push_back(spec.toJson(row));
    return data;
}

} // namespace

QString orderClause(const CollectionSpec &spec, const ListQuery &query, SqlDialect dialect)
{
    if (!query.hasSort)
        return spec.defaultOrder;
    // Stays in use when the sort key matches none of the declared columns.
    QString column = u"created_at"_qs;
    for (const SortColumn &sort : spec.sortColumns) {
        // The request's key is only compared; the text that reaches the SQL comes from the
        // declaration.
        if (sort.key == query.sort)
            column = sort.byFold ? sqlFoldExpression(sort.column, dialect) : sort.column;
    }
    const QString direction = query.direction == SortDirection::Ascending ? u"ASC"_qs : u"DESC"_qs;
    // The id settles ties in the same direction, e.g. "name DESC, id DESC". Without it, rows with
    // equal names could change places between two page queries, and a client would see one twice
    // and miss another.
    return column + u' ' + direction + u", id "_qs + direction;
}

namespace {

struct ListPage
{
    std::vector<SqlRow> rows;
    qint64 total = 0;
};

ListPage fetchPage(Transaction &tx, const CollectionSpec &spec, const QString &organizationId, const ListQuery &query)
{
    SqlParams params;
    const QString where = whereClause(tx, spec, organizationId, &query, params);
    // Counted over the list's index (see the list-index migration).
    const std::optional<SqlRow> count = tx.one(u"SELECT COUNT(*) AS total FROM "_qs + spec.table + u" WHERE "_qs + where,
                                               params);
    // The count has no LIMIT or OFFSET placeholders, so the page gets its own copy of the
    // parameters, with the limit first and the offset second as in the SQL.
    SqlParams pageParams = params;
    pageParams.push_back(query.limit);
    pageParams.push_back(query.offset);
    ListPage page;
    page.rows = tx.all(u"SELECT "_qs + spec.columns + u" FROM "_qs + spec.table + u" WHERE "_qs + where
                           + u" ORDER BY "_qs + orderClause(spec, query, tx.dialect()) + u" LIMIT ? OFFSET ?"_qs,
                       pageParams);
    // The total covers all matches and not just the page: 45 matches with a limit of 20 give 20
    // rows and a total of 45.
    page.total = count ? count->whole(0) : 0;
    return page;
}

} // namespace

Json listRecords(Transaction &tx, const CollectionSpec &spec, const QString &organizationId, const ListQuery &query)
{
    const ListPage page = fetchPage(tx, spec, organizationId, query);
    Json answer = Json::object();
    answer["data"] = rowsToJson(spec, page.rows);
    answer["total"] = page.total;
    return answer;
}

std::string listRecordsText(Transaction &tx, const CollectionSpec &spec, const QString &organizationId,
                            const ListQuery &query)
{
    // The replace handler writes a substitute character for invalid UTF-8, where the default
    // handler would throw and lose the whole list.
    if (!spec.rowJson)
        return listRecords(tx, spec, organizationId, query).dump(-1, ' ', false, Json::error_handler_t::replace);
    const ListPage page = fetchPage(tx, spec, organizationId, query);
    // Spells out the object that listRecords() builds as a tree; a key added to one must be added
    // to the other.
    std::string text = "{\"data\":";
    spec.rowJson->appendArray(text, page.rows);
    text.append(",\"total\":");
    appendJsonInteger(text, page.total);
    text.push_back('}');
    return text;
}

Json allRecords(Transaction &tx, const CollectionSpec &spec, const QString &organizationId)
{
    SqlParams params;
    const QString where = whereClause(tx, spec, organizationId, nullptr, params);
    return rowsToJson(spec, tx.all(u"SELECT "_qs + spec.columns + u" FROM "_qs + spec.table + u" WHERE "_qs + where
                                       + u" ORDER BY "_qs + spec.defaultOrder,
                                   params));
}

std::optional<SqlRow> findRecord(Transaction &tx, const CollectionSpec &spec, const QString &organizationId,
                                 const QString &id)
{
    SqlParams params;
    const QString where = whereClause(tx, spec, organizationId, nullptr, params);
    params.push_back(id);
    // Adds version to the collection's own columns because updateRecord() compares it. The filter
    // applies as well, so a row it hides counts as not found.
    return tx.one(u"SELECT "_qs + spec.columns + u", version FROM "_qs + spec.table + u" WHERE "_qs + where
                      + u" AND id = ?"_qs,
                  params);
}

void requireWriteRights(const Caller &caller, const WriteRights &rights)
{
    for (const Role role : rights.roles) {
        if (caller.hasRole({role}))
            return;
    }
    // None of the listed roles matched, so the role list passed on is empty and the widening route
    // key goes with it for requireWrite() to judge.
    caller.requireWrite({}, rights.widenedBy);
}

namespace {

// The values of the fields present in the body (all fields on create).
std::vector<std::pair<QString, QVariant>> readFields(BodyReader &reader, const WritableCollection &collection,
                                                     bool creating)
{
    std::vector<std::pair<QString, QVariant>> values;
    for (const FieldSpec &field : collection.fields) {
        if (!reader.has(field.bodyKey)) {
            if (creating && field.required)
                reader.refuse(field.missingMessage);
            // On create a missing key still yields its column, with NULL, so a column default in
            // the database does not apply. On update the key is skipped and the stored value
            // stays.
            if (creating)
                values.emplace_back(field.column, QVariant());
            continue;
        }
        // Taken before field.read() so that a value it refused can be told from one that was
        // merely empty.
        const qsizetype refusalsBefore = reader.refusalCount();
        const QVariant value = reader.isNull(field.bodyKey) ? QVariant() : field.read(reader, field.bodyKey);
        const bool cleared = value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
        // A value refused for its form needs no second sentence.
        if (field.required && cleared && reader.refusalCount() == refusalsBefore)
            reader.refuse(field.missingMessage);
        // Empty text is stored as NULL: sending "" for an optional text field has the same effect
        // as sending null.
        values.emplace_back(field.column, cleared && value.typeId() == QMetaType::QString ? QVariant() : value);
    }
    return values;
}

} // namespace

// Runs without a Transaction, so nothing here may depend on stored data. What insertPrepared()
// needs later has to be put into the result.
PreparedCreate prepareCreate(const Caller &caller, const WritableCollection &collection, const Json &body)
{
    requireWriteRights(caller, collection.rights);
    BodyReader reader(body);
    std::vector<std::pair<QString, QVariant>> values = readFields(reader, collection, true);
    // Runs before check(), so its refusals join those of the single fields. It therefore also sees
    // values of a body already refused and must cope with nulls, even for required fields.
    if (collection.crossCheck)
        collection.crossCheck(reader, values);
    reader.check();

    PreparedCreate prepared;
    prepared.id = QString::fromStdString(newUuid());
    prepared.organizationId = caller.organizationId();
    prepared.today = institutionToday();
    const QString now = utcNowText();
    // The entry is built without a record code; for coded collections insertPrepared() supplies it
    // or passes the entry on to be completed.
    if (!collection.auditCreate.isEmpty())
        prepared.audit = AuditEntry{caller.organizationId(), collection.auditCreate, caller.userId(),
                                    caller.displayName(), prepared.id, QString(), Json::object(), QString()};
    // `columns` and `params` are filled in parallel: five fixed values, then the code if there is
    // one, then the fields. Anything added to one needs its partner at the same position in the
    // other.
    QStringList columns{u"id"_qs, u"organization_id"_qs, u"created_at"_qs, u"updated_at"_qs, u"version"_qs};
    prepared.params = {prepared.id, caller.organizationId(), now, now, 1};
    if (!collection.codePrefix.isEmpty()) {
        columns << u"code"_qs;
        // With the five fixed values ahead of it, the code lands at index 5.
        prepared.codeAt = int(prepared.params.size());
        prepared.params.push_back(prepared.id);   // the code's place until it is taken
    }
    for (auto &[column, value] : values) {
        columns << column;
        prepared.params.push_back(std::move(value));
    }
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << u"?"_qs;
    // The stored record comes back from the INSERT itself: no second look-up.
    prepared.sql = u"INSERT INTO "_qs + collection.spec.table + u" ("_qs + columns.join(u", "_qs) + u") VALUES ("_qs
                 + marks.join(u", "_qs) + u") RETURNING "_qs + collection.spec.columns + u", version"_qs;
    return prepared;
}

// Stores the prepared record through one of three paths: code taken before the INSERT, code
// assigned after it, or no code. It returns the JSON text of the new record. `prepared` is changed
// on the way, so it serves for one insert only.
std::string insertPrepared(Transaction &tx, const WritableCollection &collection, PreparedCreate &prepared)
{
    const bool coded = prepared.codeAt >= 0;
    // PostgreSQL locks the code counter's row until COMMIT, so there the id
    // holds the code's place and the counter is taken last, with the COMMIT
    // itself when the transaction allows it. SQLite's writes run one after
    // another on one thread, so nobody waits on the counter: the code goes
    // into the row as it is inserted (a statement fewer on that thread).
    const bool codeFirst = coded && !tx.isPostgres();
    QString code;
    if (codeFirst) {
        code = nextRecordCode(tx, prepared.organizationId, collection.codePrefix, prepared.today);
        // Replaces the id that prepareCreate() put there as a placeholder.
        prepared.params[std::size_t(prepared.codeAt)] = code;
    }
    const std::optional<SqlRow> stored = tx.one(prepared.sql, prepared.params);

    if (codeFirst) {
        if (prepared.audit) {
            prepared.audit->entityCode = code;
            writeAudit(tx, *prepared.audit);
        }
    } else if (coded) {
        // The audit entry is handed over instead of being written here, because it needs the code
        // that this call assigns.
        code = assignRecordCodeAtCommit(tx, collection.spec.table, prepared.id, prepared.organizationId,
                                        collection.codePrefix, prepared.today, prepared.audit);
    } else if (prepared.audit) {
        writeAudit(tx, *prepared.audit);
    }
    // The row holds its code already unless the code was taken after the
    // INSERT; then the answer gets it in place of the id that held its place.
    const bool codeInRow = !coded || codeFirst;
    // The direct writer copies the row as it stands, so it is used only when the row already has
    // its real code. Otherwise the Json tree is built, where the code can still be exchanged.
    if (stored && codeInRow && collection.spec.rowJson) {
        std::string text;
        collection.spec.rowJson->appendObject(text, *stored);
        return text;
    }
    Json created = stored ? collection.spec.toJson(*stored) : Json::object();
    // A collection whose toJson leaves the code out does not get one added.
    if (!codeInRow && created.contains("code"))
        created["code"] = code.toStdString();
    return created.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Updates with an optimistic lock: the client sends the version it last read, which is compared
// with the stored row and tested again in the UPDATE itself. Unknown records are reported before
// versions, and versions before refused values.
Json updateRecord(Transaction &tx, const Caller &caller, const WritableCollection &collection, const QString &id,
                  const Json &body)
{
    requireWriteRights(caller, collection.rights);
    BodyReader reader(body);
    const std::optional<SqlRow> current = findRecord(tx, collection.spec, caller.organizationId(), id);
    if (!current)
        throw NotFound();
    // The conditional yields a temporary, and binding it to a const reference keeps it alive to
    // the end of the function, where the UPDATE needs it again.
    const Json &version = reader.has("version") ? body.at("version") : Json();
    // Only a JSON integer is accepted: with 4 stored, 3, "4", null and a missing key all end in a
    // conflict.
    if (!version.is_number_integer() || version.get<qint64>() != current->whole(u"version"_qs))
        throw Conflict();

    std::vector<std::pair<QString, QVariant>> values = readFields(reader, collection, false);
    if (collection.crossCheck) {
        // The rule sees the record as it will be: stored values, then the sent ones.
        std::vector<std::pair<QString, QVariant>> merged;
        // `current` holds just spec.columns and version, so a collection with a cross-check has to
        // select every column its fields write.
        for (const FieldSpec &field : collection.fields)
            merged.emplace_back(field.column, current->value(field.column));
        for (const auto &[column, value] : values) {
            for (auto &entry : merged) {
                if (entry.first == column)
                    entry.second = value;
            }
        }
        collection.crossCheck(reader, merged);
    }
    reader.check();

    QStringList assignments;
    SqlParams params;
    for (const auto &[column, value] : values) {
        assignments << column + u" = ?"_qs;
        params.push_back(value);
    }
    // Added even when the body sent no fields, so a request with only a valid version still raises
    // it and renews updated_at.
    assignments << u"version = version + 1"_qs << u"updated_at = ?"_qs;
    params.push_back(utcNowText());
    // These three follow the WHERE placeholders: id, organisation, version.
    params.push_back(id);
    params.push_back(caller.organizationId());
    params.push_back(version.get<qint64>());
    // Testing the version here closes the gap since the read: if two writers both saw 4, the first
    // moves it to 5 and the second matches no row.
    const qint64 changed = tx.exec(u"UPDATE "_qs + collection.spec.table + u" SET "_qs + assignments.join(u", "_qs)
                                       + u" WHERE id = ? AND organization_id = ? AND version = ?"_qs,
                                   params);
    if (changed != 1)
        throw Conflict();   // another write moved the version meanwhile

    if (!collection.auditUpdate.isEmpty()) {
        Json details = Json::object();
        details["changed"] = Json::array();
        // Records the names of the columns sent, not their values, including those sent with the
        // value they already had.
        for (const auto &[column, value] : values)
            details["changed"].push_back(column.toStdString());
        writeAudit(tx, caller, collection.auditUpdate, id,
                   collection.codePrefix.isEmpty() ? QString() : current->text(u"code"_qs), details);
    }
    // Read again so that the answer carries the new version and timestamps. If the update moved
    // the record out of the filter, the answer is an empty object.
    const std::optional<SqlRow> stored = findRecord(tx, collection.spec, caller.organizationId(), id);
    return stored ? collection.spec.toJson(*stored) : Json::object();
}

void deleteRecord(Transaction &tx, const Caller &caller, const WritableCollection &collection, const QString &id)
{
    requireWriteRights(caller, collection.rights);
    // Besides detecting an unknown record, this keeps the code for the audit entry, which could
    // not be read any more after a hard DELETE.
    const std::optional<SqlRow> current = findRecord(tx, collection.spec, caller.organizationId(), id);
    if (!current)
        throw NotFound();
    if (collection.softDelete) {
        // Raising the version matters: the UPDATE in updateRecord() does not test the filter, so
        // only the changed version stops an edit that read the row before its deletion.
        tx.exec(u"UPDATE "_qs + collection.spec.table
                    + u" SET deleted_at = ?, updated_at = ?, version = version + 1 WHERE id = ? AND organization_id = ?"_qs,
                {utcNowText(), utcNowText(), id, caller.organizationId()});
    } else {
        tx.exec(u"DELETE FROM "_qs + collection.spec.table + u" WHERE id = ? AND organization_id = ?"_qs,
                {id, caller.organizationId()});
    }
    if (!collection.auditDelete.isEmpty())
        writeAudit(tx, caller, collection.auditDelete, id,
                   collection.codePrefix.isEmpty() ? QString() : current->text(u"code"_qs));
}

} // namespace server
