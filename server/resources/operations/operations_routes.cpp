/*
 * Answers a signed-in user who asks what became of an earlier write, known by its operation key,
 * or who wants it cancelled. Both handlers check the key from the path, look up the caller's own
 * record in OperationStore inside a transaction they open themselves, and reply with a JSON
 * status. A cancel leaves its mark in the store unless the record is already confirmed or still
 * pending.
 */
#include "server/resources/operations/operations_routes.h"

#include "server/api/api_routes.h"
#include "server/api/audit_trail.h"
#include "server/api/operation_store.h"
#include "server/http/http_error.h"
#include "server/storage/database.h"

namespace server {

namespace {

QString operationKey(const Request &request)
{
    const std::string &key = request.capture("key");
    if (!isValidIdempotencyKey(key))
        throw BadRequest("A chave da operação não é válida.");
    return QString::fromStdString(key);
}

Json statusOnly(const char *status)
{
    Json answer = Json::object();
    answer["status"] = status;
    return answer;
}

Answer readOperation(const Request &request, const Caller &caller, ApiContext &context)
{
    const QString key = operationKey(request);
    const std::optional<OperationRecord> record = context.db.write(
        [&](Transaction &tx) { return OperationStore::find(tx, caller.userId(), key); });
    // A key without a record is a normal 200 answer, not a 404, so a client can tell "nothing was
    // recorded" from a wrong address.
    if (!record)
        return Answer::ok(statusOnly("unknown"));
    Json answer = Json::object();
    answer["status"] = operationStateText(record->state).toStdString();
    // A confirmed record without a stored answer gives {}, so "result" is present whenever the
    // status is confirmed.
    if (record->state == OperationState::Confirmed)
        answer["result"] = record->answer.is_null() ? Json::object() : record->answer;
    if (record->state == OperationState::Confirmed || record->state == OperationState::Failed)
        answer["http_status"] = record->httpStatus;
    return Answer::ok(answer);
}

Answer cancelOperation(const Request &request, const Caller &caller, ApiContext &context)
{
    const QString key = operationKey(request);
    return context.db.write([&](Transaction &tx) {
        const std::optional<OperationRecord> record = OperationStore::find(tx, caller.userId(), key);
        if (record && record->state == OperationState::Confirmed)
            return Answer::ok(statusOnly("confirmed"));
        // The throw leaves before markCancelled, so a pending record keeps its state and the
        // client has to ask again.
        if (record && record->state == OperationState::Pending)
            throw TooEarly();
        // Also reached without a record: the key is then marked before its write was seen, and the
        // last argument tells the store whether a row exists.
        OperationStore::markCancelled(tx, caller.userId(), key, record.has_value());
        // The audit entry is written for a caller with a membership; without one the cancellation
        // still stands, unaudited.
        if (caller.hasMembership()) {
            Json details = Json::object();
            details["key"] = key.toStdString();
            writeAudit(tx, caller, u"operation.cancel"_qs, QString(), QString(), details);
        }
        return Answer::ok(statusOnly("cancelled"));
    });
}

} // namespace

void registerOperationsRoutes(ApiRoutes &routes)
{
    routes.addSelfManaged(Method::Get, "/operations/{key}", readOperation, {.access = Access::Authenticated});
    routes.addSelfManaged(Method::Post, "/operations/{key}/cancel", cancelOperation, {.access = Access::Authenticated});
}

} // namespace server
