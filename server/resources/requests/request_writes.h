#pragma once

#include "core/domain/json.h"
#include "server/storage/sql_connection.h"
#include "server/storage/sql_row.h"

#include <QString>
#include <optional>

// Steps every request write shares: the version guard, the conditional
// update and the stage history.
namespace server {

class Caller;
class Transaction;

// The request `id` of the caller's organisation (404 otherwise) whose
// stored version is the body's `version` (409 "conflict: version" when it is
// missing, null, not whole or stale).
SqlRow currentRequest(Transaction &tx, const Caller &caller, const QString &id, const Json &body);

// "UPDATE requests SET <assignments>, version + 1, updated_at WHERE id,
// organisation and version": 409 when another write moved it meanwhile.
// `assignments` are our own "column = ?" texts, bound by `params`.
void updateRequest(Transaction &tx, const Caller &caller, const SqlRow &current, const QString &assignments,
                   SqlParams params);

// One row of the request's stage history (from may be "" for the creation).
void appendStageHistory(Transaction &tx, const Caller &caller, const QString &requestId, const QString &from,
                        const QString &to, const std::optional<QString> &reason);

} // namespace server
