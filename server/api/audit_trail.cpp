/*
 * Appends rows to audit_log through the transaction it is handed, so an entry commits or rolls
 * back with the write it describes. The statement and its parameters are built separately and must
 * agree on column order and on whether entity_code is bound.
 */
#include "server/api/audit_trail.h"

#include "server/api/caller.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

namespace server {

namespace {

// An empty text is bound as a typed null, so the column holds NULL rather than ''.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

} // namespace

QString auditInsertSql(const QString &entityCodeSql)
{
    return u"INSERT INTO audit_log (organization_id, action, actor_id, actor_name, entity_id, entity_code, details, "
           "description, created_at) VALUES (?, ?, ?, ?, ?, "_qs
        + entityCodeSql + u", ?, ?, ?)"_qs;
}

SqlParams auditParams(const AuditEntry &entry, bool withEntityCode)
{
    SqlParams params{entry.organizationId, entry.action, textOrNull(entry.actorId), textOrNull(entry.actorName),
                     textOrNull(entry.entityId)};
    // Must match the SQL: with "?" as the entity_code expression there are nine placeholders and
    // nine values; an expression without a placeholder leaves eight.
    if (withEntityCode)
        params.push_back(textOrNull(entry.entityCode));
    params.push_back(QString::fromStdString(entry.details.dump()));
    params.push_back(textOrNull(entry.description));
    params.push_back(utcNowText());
    return params;
}

void writeAudit(Transaction &tx, const AuditEntry &entry)
{
    tx.exec(auditInsertSql(u"?"_qs), auditParams(entry, true));
}

void writeAudit(Transaction &tx, const Caller &caller, const QString &action, const QString &entityId,
                const QString &entityCode, Json details, const QString &description)
{
    writeAudit(tx, AuditEntry{caller.organizationId(), action, caller.userId(), caller.displayName(), entityId,
                              entityCode, std::move(details), description});
}

} // namespace server
