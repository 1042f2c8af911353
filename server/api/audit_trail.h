#pragma once

#include "core/domain/json.h"
#include "server/storage/transaction.h"

#include <QString>

// The append-only audit trail, written in the transaction of the write it
// tells about. `details` holds snake_case keys and never a password, token,
// link or image.
namespace server {

class Caller;
class Transaction;

struct AuditEntry
{
    QString organizationId;
    QString action;        // "organization.bootstrap", "user.invite", …
    QString actorId;       // auth user id
    QString actorName;
    QString entityId;
    QString entityCode;
    Json details = Json::object();
    QString description;
};

void writeAudit(Transaction &tx, const AuditEntry &entry);
// The INSERT of `entry` with its entity_code taken from `entityCodeSql`
// (an expression of our own, never input) and its parameters; writeAudit()
// runs it with "?" and the entry's code.
QString auditInsertSql(const QString &entityCodeSql);
SqlParams auditParams(const AuditEntry &entry, bool withEntityCode);
// The same, by the caller in the caller's organisation.
void writeAudit(Transaction &tx, const Caller &caller, const QString &action, const QString &entityId,
                const QString &entityCode, Json details = Json::object(), const QString &description = {});

} // namespace server
