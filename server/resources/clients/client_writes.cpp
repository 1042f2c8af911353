/*
 * Creates, edits and reviews individual clients inside the caller's transaction. The three request
 * handlers share one order: check the role, read the body, collect refusals and raise them
 * together, then write the row and its audit entry, and answer the record as read back. Creation
 * goes through a separate insert that takes values already checked, so a caller of that insert
 * must have done the role, field and duplicate checks itself. Every update adds one to the row's
 * version, which is how an edit based on an older copy is detected.
 */
#include "server/resources/clients/client_writes.h"

#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/api/caller.h"
#include "server/api/record_codes.h"
#include "server/http/http_error.h"
#include "server/http/request_id.h"
#include "server/resources/clients/client_records.h"
#include "server/api/organization_today.h"
#include "server/api/sequence_prefix.h"
#include "server/api/sql_lists.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

#include <algorithm>

namespace server {

namespace {

const QString kDuplicateDocument = u"Já existe um cliente com este documento."_qs;

// Whether another active client of the organisation holds `document`
// (typed in capitals or not: "110100123456b" is the same identity card).
bool documentTaken(Transaction &tx, const QString &organizationId, const QString &document, const QString &exceptId)
{
    // Archived holders are left out, so the document of an archived client can be given to a new
    // one. That is why a restore has to ask this question again.
    const std::vector<SqlRow> holders =
        tx.all(u"SELECT id FROM clients WHERE organization_id = ? AND UPPER(document) = UPPER(?) AND NOT archived"_qs,
               {organizationId, document});
    // An edit passes its own id, so the client's own row is no duplicate. Creation passes a null
    // string, which equals no stored id, so one holder is enough.
    return std::any_of(holders.begin(), holders.end(),
                       [&exceptId](const SqlRow &row) { return row.text(0) != exceptId; });
}


} // namespace

void requireClientWriter(const Caller &caller)
{
    caller.requireWrite({Role::Manager, Role::Operator}, u"clients"_qs);
}

QString clientCodePrefix(Transaction &tx, const QString &organizationId)
{
    return sequencePrefix(tx, organizationId, u"Cliente"_qs, u"CLI"_qs);
}

// Checks nothing itself: `values` go into the statement as they come. They must not name one of
// the fixed columns below, or the INSERT would list that column twice.
QString insertClient(Transaction &tx, const Caller &caller, const ColumnValues &values, QDate today,
                     const QString &codePrefix)
{
    const QString id = QString::fromStdString(newUuid());
    const QString now = utcNowText();
    // The id holds the code's place until the counter is taken, last.
    QStringList columns{u"id"_qs,         u"organization_id"_qs, u"code"_qs,       u"client_type"_qs,
                        u"registration_date"_qs, u"archived"_qs, u"created_by"_qs, u"created_at"_qs,
                        u"updated_at"_qs, u"version"_qs};
    // Same order as `columns`: each value is bound by position. The second `id` fills the code
    // column for now, and the final 1 is the version an edit must send first.
    SqlParams params{id, caller.organizationId(), id, u"individual"_qs, today.toString(Qt::ISODate), false,
                     caller.userId(), now, now, 1};
    for (const auto &[column, value] : values) {
        columns << column;
        params.push_back(value);
    }
    tx.exec(insertStatement(u"clients"_qs, columns), params);
    // The audit entry is handed over rather than written here, because the code it belongs with is
    // only settled in this call.
    assignRecordCodeAudited(tx, u"clients"_qs, id, caller.organizationId(), codePrefix, today,
                            AuditEntry{caller.organizationId(), u"client.create"_qs, caller.userId(),
                                       caller.displayName(), id, QString(), Json::object(), QString()});
    return id;
}

Json createClient(Transaction &tx, const Caller &caller, const Json &body)
{
    requireClientWriter(caller);
    const QDate today = organizationToday(tx, caller.organizationId());
    BodyReader reader(body);
    const ColumnValues values = readClientFields(reader, today, true);
    reader.check();
    // A client may come without a document; the duplicate check then does not apply, so several
    // clients can lack one.
    const QVariant document = columnValue(values, u"document"_qs);
    if (!document.isNull() && documentTaken(tx, caller.organizationId(), document.toString(), QString()))
        throw Unprocessable(kDuplicateDocument.toStdString());
    const QString id = insertClient(tx, caller, values, today, clientCodePrefix(tx, caller.organizationId()));
    return findClient(tx, caller.organizationId(), id, today).value_or(Json::object());
}

Json updateClient(Transaction &tx, const Caller &caller, const QString &id, const Json &body)
{
    requireClientWriter(caller);
    BodyReader reader(body);
    const std::optional<SqlRow> current = findClientRow(tx, caller.organizationId(), id);
    if (!current)
        throw NotFound();
    // A missing version becomes a JSON null, fails the integer test and ends in a 409 like a stale
    // one. With version 4 stored, a body that sends 3 is refused before its fields are read.
    const Json &version = reader.has("version") ? body.at("version") : Json();
    if (!version.is_number_integer() || version.get<qint64>() != current->whole(u"version"_qs))
        throw Conflict();

    const QDate today = organizationToday(tx, caller.organizationId());
    ColumnValues values = readClientFields(reader, today, false);
    const bool wasArchived = current->flag(u"archived"_qs);
    bool archived = wasArchived;
    if (reader.has("archived")) {
        const QString refusal = u"Indique a situação do cliente (activo ou arquivado)."_qs;
        const std::optional<bool> flag = reader.flag("archived", refusal);
        // A null gives no flag, so it is refused here: unlike an optional field, the state cannot
        // be cleared. When the key is absent the client keeps its present state.
        if (!flag && reader.isNull("archived"))
            reader.refuse(refusal);
        if (flag) {
            archived = *flag;
            values.emplace_back(u"archived"_qs, archived);
        }
    }
    reader.check();

    // The document stays unique among active clients, also when one is restored.
    const bool documentSent = reader.has("document");
    // Takes the document the client will have after the edit: the one sent, or else the stored
    // one. A document sent as null or empty ends up empty here and skips the check.
    const QString document = documentSent ? columnValue(values, u"document"_qs).toString()
                                          : current->text(u"document"_qs);
    // `archived` is the state after the edit. An archived client being restored is checked even if
    // the body has no document, as another client may have taken it meanwhile; an active client
    // whose document was not sent needs no query.
    if (!archived && !document.isEmpty() && (documentSent || wasArchived)
        && documentTaken(tx, caller.organizationId(), document, id)) {
        throw Unprocessable(kDuplicateDocument.toStdString());
    }

    QStringList assignments;
    SqlParams params;
    Json changed = Json::array();
    // Placeholders and parameters grow together, so the order must stay: the changed columns, then
    // updated_at, then the three values of the WHERE clause. A body with only a version still
    // moves the version and the time.
    for (const auto &[column, value] : values) {
        assignments << column + u" = ?"_qs;
        params.push_back(value);
        changed.push_back(column.toStdString());
    }
    assignments << u"version = version + 1"_qs << u"updated_at = ?"_qs;
    params.push_back(utcNowText());
    params.push_back(id);
    params.push_back(caller.organizationId());
    params.push_back(version.get<qint64>());
    // The version is tested again in the WHERE clause because the row was read earlier. If it
    // moved since, no row matches and the count is 0 instead of 1.
    if (tx.exec(u"UPDATE clients SET "_qs + assignments.join(u", "_qs)
                    + u" WHERE id = ? AND organization_id = ? AND version = ?"_qs,
                params)
        != 1) {
        throw Conflict();   // another write moved the version meanwhile
    }
    Json details = Json::object();
    // Holds the names of the columns written, not their old or new values.
    details["changed"] = changed;
    details["archived"] = archived;
    writeAudit(tx, caller, u"client.update"_qs, id, current->text(u"code"_qs), details);
    return findClient(tx, caller.organizationId(), id, today).value_or(Json::object());
}

Json reviewClientIdentity(Transaction &tx, const Caller &caller, const QString &id, const Json &body)
{
    // Unlike the edit, the review asks for no version. It still adds one, so an edit begun on the
    // earlier version ends in a 409.
    requireClientWriter(caller);
    BodyReader reader(body);
    const std::optional<SqlRow> current = findClientRow(tx, caller.organizationId(), id);
    if (!current)
        throw NotFound();
    const QString label = u"Validade do documento"_qs;
    // Comparing the count before and after tells a date that was simply absent from one `readDate`
    // has already refused, so the same key is not refused twice.
    const qsizetype before = reader.refusalCount();
    const std::optional<QDate> expires = readDate(reader, "expiresAt", label);
    if (!expires && reader.refusalCount() == before)
        reader.refuse(u"Indique uma data válida (AAAA-MM-DD) em «"_qs + label + u"»."_qs);
    // `expires` is dereferenced from here on, which relies on this call not returning once a
    // refusal is recorded.
    reader.check();

    const QString now = utcNowText();
    tx.exec(u"UPDATE clients SET kyc_expires_at = ?, kyc_reviewed_by = ?, kyc_reviewed_by_name = ?, "
            "kyc_reviewed_at = ?, version = version + 1, updated_at = ? WHERE id = ? AND organization_id = ?"_qs,
            {expires->toString(Qt::ISODate), caller.userId(), caller.displayName(), now, now, id,
             caller.organizationId()});
    const QDate today = organizationToday(tx, caller.organizationId());
    Json details = Json::object();
    details["expires_at"] = expires->toString(Qt::ISODate).toStdString();
    // The state is derived from the new expiry date and the organisation's today, since `current`
    // still holds the row as it was before the review.
    details["kyc_state"] = kycStateOf(expires->toString(Qt::ISODate), today).toStdString();
    writeAudit(tx, caller, u"client.kyc"_qs, id, current->text(u"code"_qs), details);
    return findClient(tx, caller.organizationId(), id, today).value_or(Json::object());
}

} // namespace server
