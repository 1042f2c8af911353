#include "server/api/audit_trail.h"

#include "server/api/caller.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

namespace server {

namespace {

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

} // namespace

void writeAudit(Transaction &tx, const AuditEntry &entry)
{
    tx.exec(u"INSERT INTO audit_log (organization_id, action, actor_id, actor_name, entity_id, entity_code, details, "
            "description, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
            {entry.organizationId, entry.action, textOrNull(entry.actorId), textOrNull(entry.actorName),
             textOrNull(entry.entityId), textOrNull(entry.entityCode), QString::fromStdString(entry.details.dump()),
             textOrNull(entry.description), utcNowText()});
}

void writeAudit(Transaction &tx, const Caller &caller, const QString &action, const QString &entityId,
                const QString &entityCode, Json details, const QString &description)
{
    writeAudit(tx, AuditEntry{caller.organizationId(), action, caller.userId(), caller.displayName(), entityId,
                              entityCode, std::move(details), description});
}

} // namespace server
