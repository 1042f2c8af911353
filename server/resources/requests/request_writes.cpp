/*
 * Guards request writes against lost updates by testing the version twice: currentRequest compares
 * the client's version with the stored one, and updateRequest repeats the test inside the UPDATE.
 * The row from the first call is passed to the second, which takes the id and version from it.
 * appendStageHistory is a separate step, so a write that moves a request has to call it itself.
 */
#include "server/resources/requests/request_writes.h"

#include "server/api/caller.h"
#include "server/http/http_error.h"
#include "server/resources/requests/request_records.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

namespace server {

SqlRow currentRequest(Transaction &tx, const Caller &caller, const QString &id, const Json &body)
{
    if (!body.is_object())
        throw BadRequest("O corpo do pedido deve ser um objecto JSON.");
    std::optional<SqlRow> row = findRequest(tx, caller.organizationId(), id);
    if (!row)
        throw NotFound();
    const auto version = body.find("version");
    if (version == body.end() || !version->is_number_integer() || version->get<qint64>() != row->whole(u"version"_qs))
        throw Conflict();
    return std::move(*row);
}

void updateRequest(Transaction &tx, const Caller &caller, const SqlRow &current, const QString &assignments,
                   SqlParams params)
{
    // Values bind by position: the caller's come first because its assignments open the statement,
    // then these four in the order of the text that follows.
    params.push_back(utcNowText());
    params.push_back(current.text(u"id"_qs));
    params.push_back(caller.organizationId());
    params.push_back(current.whole(u"version"_qs));
    const qint64 changed = tx.exec(u"UPDATE requests SET "_qs + assignments
                                       + u", version = version + 1, updated_at = ? "
                                         "WHERE id = ? AND organization_id = ? AND version = ?"_qs,
                                   params);
    // If version 7 was read and another write has since made it 8, no row matches and the count is
    // 0.
    if (changed != 1)
        throw Conflict();
}

void appendStageHistory(Transaction &tx, const Caller &caller, const QString &requestId, const QString &from,
                        const QString &to, const std::optional<QString> &reason)
{
    tx.exec(u"INSERT INTO request_stage_history (organization_id, request_id, from_stage, to_stage, reason, user_id, "
            "user_name, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs,
            {caller.organizationId(), requestId, from.isEmpty() ? QVariant() : QVariant(from), to,
             reason ? QVariant(*reason) : QVariant(), caller.userId(), caller.displayName(), utcNowText()});
}

} // namespace server
