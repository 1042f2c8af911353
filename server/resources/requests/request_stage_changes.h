#pragma once

#include "core/domain/json.h"

#include <QString>

// The writes that move a request between stages: PATCH
// "/requests/{id}/stage", POST "/requests/{id}/archive" and POST
// "/requests/{id}/authorization". Each answers the updated request.
namespace server {

class Caller;
class Transaction;

Json changeStage(Transaction &tx, const Caller &caller, const QString &id, const Json &body);
Json archiveRequest(Transaction &tx, const Caller &caller, const QString &id, const Json &body);
Json authorizeRequest(Transaction &tx, const Caller &caller, const QString &id, const Json &body);

} // namespace server
