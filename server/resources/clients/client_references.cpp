/*
 * Serves co-signers and guarantors over HTTP: checks the caller's role, turns a request body into
 * column values, writes them and answers with the stored record. Lists, single lookups and record
 * JSON all go through referenceSpec(), so they share one row source and one shape. Create and edit
 * both read the body with readReferenceFields(), which leaves its refusals in the BodyReader;
 * reader.check() therefore has to run before any write. Each write records an audit entry through
 * the same Transaction, and create and edit then read the row again for their answer.
 */
#include "server/resources/clients/client_references.h"

#include "server/api/api_routes.h"
#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/api/caller.h"
#include "server/api/path_ids.h"
#include "server/api/record_codes.h"
#include "server/http/http_error.h"
#include "server/http/request_id.h"
#include "server/resources/clients/client_fields.h"
#include "server/resources/clients/client_records.h"
#include "server/api/organization_today.h"
#include "server/api/sql_lists.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

namespace server {

namespace {

// References with their client's name, for lists and the client-name search.
const QString kReferenceRows =
    u"(SELECT r.id, r.organization_id, r.code, r.kind, r.client_id, c.name AS client_name, r.name, r.document, "
    "r.phone, r.gender, r.birth_date, r.relationship, r.registration_date, r.deleted_at, r.created_at, "
    "r.updated_at, r.version FROM client_references r JOIN clients c ON c.id = r.client_id) reference_rows"_qs;

// The JSON keys of a record and the columns they come from. Each column named here must also be in
// the column list of referenceSpec(), since a row only carries what that list selects; a new field
// goes into both, and into kReferenceRows.
std::shared_ptr<const RowJson> referenceShape()
{
    using Kind = RowFieldKind;
    // Built on the first call and shared from then on: each spec holds the same immutable shape
    // through its shared_ptr.
    static const auto shape = std::make_shared<const RowJson>(std::vector<RowField>{
        {"id", u"id"_qs},
        {"code", u"code"_qs},
        {"kind", u"kind"_qs},
        {"client_id", u"client_id"_qs},
        {"client_name", u"client_name"_qs},
        {"name", u"name"_qs},
        {"document", u"document"_qs, Kind::OptionalText},
        {"phone", u"phone"_qs, Kind::OptionalText},
        {"gender", u"gender"_qs, Kind::OptionalText},
        {"birth_date", u"birth_date"_qs, Kind::OptionalText},
        {"relationship", u"relationship"_qs, Kind::OptionalText},
        {"registration_date", u"registration_date"_qs},
        {"created_at", u"created_at"_qs},
        {"updated_at", u"updated_at"_qs},
        {"version", u"version"_qs, Kind::Whole},
    });
    return shape;
}

// Takes the kind code as stored in the row, not the enum, so an edit can pass what it has just
// read. Any code other than "guarantor" is held to the co-signer roles.
void requireReferenceWriter(const Caller &caller, const QString &kind)
{
    if (kind == u"guarantor")
        caller.requireWrite({Role::Manager, Role::Analyst, Role::Guarantor}, u"client-guarantors"_qs);
    else
        caller.requireWrite({Role::Manager, Role::Operator}, u"co-signers"_qs);
}

QString relationshipRefusal()
{
    return u"Indique a relação com o cliente."_qs;
}

// A required text of the form: present keys only on an edit.
void readRequiredText(BodyReader &reader, const std::string &key, bool creating, const QString &refusal,
                      const std::function<std::optional<QString>(const QString &)> &normalise, const QString &column,
                      ColumnValues &values)
{
    // On an edit an absent key leaves its column out of the UPDATE, so the stored value stays. On
    // creation the same absence goes on to be read and refused.
    if (!creating && !reader.has(key))
        return;
    const std::optional<QString> text = reader.text(key, refusal);
    // The limit counts QString's UTF-16 units: 500 pass, 501 are refused. The reader may already
    // have refused a text it could not read; this branch also stops an empty optional from being
    // dereferenced below.
    if (!text || text->isEmpty() || text->size() > 500) {
        reader.refuse(refusal);
        return;
    }
    // The normaliser both checks and rewrites: no value means refused, and what it returns is
    // stored instead of the text as typed.
    const std::optional<QString> value = normalise(*text);
    if (!value) {
        reader.refuse(refusal);
        return;
    }
    values.emplace_back(column, *value);
}

// Collects column and value pairs for an INSERT or an UPDATE. With `creating` false only the keys
// present in the body yield a pair. Refused fields yield none and are noted in the reader, so the
// result is complete only once the caller's reader.check() has passed.
ColumnValues readReferenceFields(Transaction &tx, BodyReader &reader, const QString &organizationId, QDate today,
                                 bool creating)
{
    ColumnValues values;
    if (creating || reader.has("clientId")) {
        // Only an active client of this organisation: anything else reads as unknown.
        const std::optional<QString> clientId = reader.uuid("clientId", true);
        if (clientId) {
            // An archived client, or one of another organisation, gets the same refusal text as a
            // badly formed id, so the answer does not reveal that the client exists.
            if (tx.one(u"SELECT id FROM clients WHERE id = ? AND organization_id = ? AND NOT archived"_qs,
                       {*clientId, organizationId}))
                values.emplace_back(u"client_id"_qs, *clientId);
            else
                reader.refuse(u"clientId must be a UUID"_qs);
        }
    }
    if (creating || reader.has("name")) {
        const std::optional<QString> name = readPersonName(reader, "name", true);
        if (name)
            values.emplace_back(u"name"_qs, *name);
    }
    // For texts with no format of their own: whatever passes the empty and length tests is stored
    // as it is.
    const auto same = [](const QString &text) { return std::optional<QString>(text); };
    // A document needs at least three characters: "A1" is refused, "A12" is kept unchanged.
    readRequiredText(reader, "document", creating, documentRefusal(),
                     [](const QString &text) { return text.size() >= 3 ? std::optional<QString>(text) : std::nullopt; },
                     u"document"_qs, values);
    readRequiredText(reader, "phone", creating, phoneRefusal(), normaliseMozambicanPhone, u"phone"_qs, values);
    readRequiredText(reader, "gender", creating, genderRefusal(),
                     [](const QString &text) { return isGender(text) ? std::optional<QString>(text) : std::nullopt; },
                     u"gender"_qs, values);
    readRequiredText(reader, "relationship", creating, relationshipRefusal(), same, u"relationship"_qs, values);
    // The birth date is the one optional field here. On creation an absent or null key stores
    // NULL; on an edit null clears the date, while an absent key leaves it alone.
    if (reader.has("birthDate") || creating) {
        // readDate() gives no value for a date it refuses, which looks just like an absent one.
        // Comparing the refusal count before and after tells them apart, so a bad date is not
        // stored as NULL.
        const qsizetype before = reader.refusalCount();
        const std::optional<QDate> birth = reader.has("birthDate") && !reader.isNull("birthDate")
                                               ? readDate(reader, "birthDate", u"Data de nascimento"_qs)
                                               : std::nullopt;
        // Today itself is accepted; only a later day is refused.
        if (birth && *birth > today)
            reader.refuse(birthDateRefusal());
        else if (reader.refusalCount() == before)
            values.emplace_back(u"birth_date"_qs, birth ? QVariant(birth->toString(Qt::ISODate)) : QVariant());
    }
    return values;
}

// Looks a record up under the same spec as the lists, whose filter leaves out deleted rows and,
// unless the kind is Any, rows of the other kind.
std::optional<SqlRow> findReference(Transaction &tx, ReferenceKind kind, const QString &organizationId,
                                    const QString &id)
{
    return findRecord(tx, referenceSpec(kind), organizationId, id);
}


} // namespace

// Any also gives "co_signer", so callers test for Any first, as referenceSpec() does, or pass a
// definite kind.
QString referenceKindCode(ReferenceKind kind)
{
    return kind == ReferenceKind::Guarantor ? u"guarantor"_qs : u"co_signer"_qs;
}

// The filter applies to the joined rows of kReferenceRows, which is why `client_name` can be
// searched like a column of the table itself. For Guarantor it reads: deleted_at IS NULL AND kind
// = 'guarantor'.
CollectionSpec referenceSpec(ReferenceKind kind)
{
    const std::shared_ptr<const RowJson> shape = referenceShape();
    QString filter = u"deleted_at IS NULL"_qs;
    if (kind != ReferenceKind::Any)
        filter += u" AND kind = '"_qs + referenceKindCode(kind) + u"'"_qs;   // our own constant
    return CollectionSpec{
        kReferenceRows,
        u"id, code, kind, client_id, client_name, name, document, phone, gender, birth_date, relationship, "
        "registration_date, created_at, updated_at, version"_qs,
        {u"name"_qs, u"document"_qs, u"phone"_qs, u"client_name"_qs},
        {{u"created_at"_qs, u"created_at"_qs}, {u"name"_qs, u"name"_qs, true}},
        u"created_at DESC, id DESC"_qs,
        filter,
        [shape](const SqlRow &row) { return shape->toJson(row); },
        shape,
    };
}

// Borrows table, columns and JSON from the spec, so these records look exactly like those of the
// lists, but writes its own WHERE and order. The deleted_at test is therefore repeated here, and
// `id` settles the order of equal creation times.
Json clientReferences(Transaction &tx, const QString &organizationId, const QString &clientId)
{
    const CollectionSpec spec = referenceSpec(ReferenceKind::Any);
    Json references = Json::array();
    for (const SqlRow &row : tx.all(u"SELECT "_qs + spec.columns + u" FROM "_qs + spec.table
                                        + u" WHERE organization_id = ? AND client_id = ? AND deleted_at IS NULL"
                                          " ORDER BY created_at, id"_qs,
                                    {organizationId, clientId}))
        references.push_back(spec.toJson(row));
    return references;
}

// Rights come first, then the whole body is read and checked, then the row is inserted, given its
// code and read back. The kind comes from the route, never from the body.
Json createReference(Transaction &tx, const Caller &caller, ReferenceKind kind, const Json &body)
{
    const QString kindCode = referenceKindCode(kind);
    requireReferenceWriter(caller, kindCode);
    const QDate today = organizationToday(tx, caller.organizationId());
    BodyReader reader(body);
    const ColumnValues values = readReferenceFields(tx, reader, caller.organizationId(), today, true);
    reader.check();

    const QString id = QString::fromStdString(newUuid());
    const QString now = utcNowText();
    // Columns and parameters are matched by position, so both lists must change together. The id
    // is bound twice: it also fills `code` until assignRecordCodeAudited() gives the row its real
    // one.
    QStringList columns{u"id"_qs,         u"organization_id"_qs, u"code"_qs,      u"kind"_qs,
                        u"registration_date"_qs, u"created_by"_qs, u"created_at"_qs, u"updated_at"_qs,
                        u"version"_qs};
    SqlParams params{id, caller.organizationId(), id, kindCode, today.toString(Qt::ISODate), caller.userId(),
                     now, now, 1};
    // The form's fields follow the fixed ones, each adding one column and one parameter to keep
    // the two lists in step.
    for (const auto &[column, value] : values) {
        columns << column;
        params.push_back(value);
    }
    tx.exec(insertStatement(u"client_references"_qs, columns), params);
    // Needs the row to be there already, as it works on the inserted id; the audit entry for the
    // creation is handed over with it.
    const QString code = assignRecordCodeAudited(
        tx, u"client_references"_qs, id, caller.organizationId(), u"REF"_qs, today,
        AuditEntry{caller.organizationId(), u"client.reference.create"_qs, caller.userId(), caller.displayName(), id,
                   QString(), Json::object(), QString()});
    // Read back through the joined rows because the answer carries `client_name`, which the insert
    // never had.
    const std::optional<SqlRow> stored = findReference(tx, kind, caller.organizationId(), id);
    Json created = stored ? referenceSpec(kind).toJson(*stored) : Json::object();
    created["code"] = code.toStdString();
    return created;
}

// Edits either kind under optimistic locking: the body must carry the version the caller last
// read. With version 4 stored, sending 4 writes the row as version 5, while sending 3, or no
// version, ends in Conflict.
Json updateReference(Transaction &tx, const Caller &caller, const QString &id, const Json &body)
{
    BodyReader reader(body);
    // The lookup precedes the rights check because the required roles depend on the stored kind.
    // An unknown or deleted id is thus NotFound whatever the caller's role.
    const std::optional<SqlRow> current = findReference(tx, ReferenceKind::Any, caller.organizationId(), id);
    if (!current)
        throw NotFound();
    requireReferenceWriter(caller, current->text(u"kind"_qs));
    const Json &version = reader.has("version") ? body.at("version") : Json();
    if (!version.is_number_integer() || version.get<qint64>() != current->whole(u"version"_qs))
        throw Conflict();
    const QDate today = organizationToday(tx, caller.organizationId());
    const ColumnValues values = readReferenceFields(tx, reader, caller.organizationId(), today, false);
    reader.check();

    QStringList assignments;
    SqlParams params;
    Json changed = Json::array();
    // `changed` keeps column names for the audit entry, such as "client_id", and not the values.
    for (const auto &[column, value] : values) {
        assignments << column + u" = ?"_qs;
        params.push_back(value);
        changed.push_back(column.toStdString());
    }
    // These two are added even when the body holds no field, so the SET list is never empty and
    // each successful edit raises the version.
    assignments << u"version = version + 1"_qs << u"updated_at = ?"_qs;
    params.push_back(utcNowText());
    params.push_back(id);
    params.push_back(caller.organizationId());
    params.push_back(version.get<qint64>());
    // The version is tested again inside the UPDATE: if the row was changed or deleted since the
    // lookup, no row matches and the edit ends in Conflict instead of overwriting. The SET values
    // are bound first, then id, organisation and version, in the order of the placeholders.
    if (tx.exec(u"UPDATE client_references SET "_qs + assignments.join(u", "_qs)
                    + u" WHERE id = ? AND organization_id = ? AND version = ? AND deleted_at IS NULL"_qs,
                params)
        != 1) {
        throw Conflict();
    }
    Json details = Json::object();
    details["changed"] = changed;
    details["kind"] = current->text(u"kind"_qs).toStdString();
    writeAudit(tx, caller, u"client.update"_qs, id, current->text(u"code"_qs), details);
    const std::optional<SqlRow> stored = findReference(tx, ReferenceKind::Any, caller.organizationId(), id);
    return stored ? referenceSpec(ReferenceKind::Any).toJson(*stored) : Json::object();
}

// The kind is the route's, so a guarantor's id under "/co-signers" is NotFound. As it is known
// beforehand, rights are checked before the lookup, unlike in updateReference().
void deleteReference(Transaction &tx, const Caller &caller, ReferenceKind kind, const QString &id)
{
    requireReferenceWriter(caller, referenceKindCode(kind));
    const std::optional<SqlRow> current = findReference(tx, kind, caller.organizationId(), id);
    if (!current)
        throw NotFound();
    const QString now = utcNowText();
    // The row stays in the table; setting deleted_at is what hides it from referenceSpec() and
    // clientReferences().
    tx.exec(u"UPDATE client_references SET deleted_at = ?, updated_at = ?, version = version + 1 "
            "WHERE id = ? AND organization_id = ?"_qs,
            {now, now, id, caller.organizationId()});
    Json details = Json::object();
    details["kind"] = referenceKindCode(kind).toStdString();
    writeAudit(tx, caller, u"client.reference.delete"_qs, id, current->text(u"code"_qs), details);
}

void registerReferenceRoutes(ApiRoutes &routes)
{
    for (const auto &[path, kind] : {std::pair{std::string("/co-signers"), ReferenceKind::CoSigner},
                                     std::pair{std::string("/client-guarantors"), ReferenceKind::Guarantor}}) {
        // The handlers outlive this loop and its list of pairs, so each captures its own copy of
        // the kind.
        const ReferenceKind listed = kind;
        routes.get(path, [listed](const Request &request, const Caller &caller, Transaction &tx) {
            ListQuery query = parseListQuery(request);
            compactPhoneSearch(query);
            return Answer::jsonText(200, listRecordsText(tx, referenceSpec(listed), caller.organizationId(), query));
        });
        routes.add(Method::Post, path, [listed](const Request &request, const Caller &caller, Transaction &tx) {
            return Answer::created(createReference(tx, caller, listed, request.json()));
        });
        routes.add(Method::Delete, path + "/{id}",
                   [listed](const Request &request, const Caller &caller, Transaction &tx) {
                       const QString id = pathId(request);
                       deleteReference(tx, caller, listed, id);
                       return Answer::ok(Json::object());
                   });
    }
    // Registered once, outside the loop: updateReference() takes the kind from the row, so this
    // path serves guarantors too.
    routes.add(Method::Patch, "/co-signers/{id}", [](const Request &request, const Caller &caller, Transaction &tx) {
        const QString id = pathId(request);
        return Answer::ok(updateReference(tx, caller, id, request.json()));
    });
}

} // namespace server
