#pragma once

#include "core/domain/json.h"

#include <QString>

// GET "/clients/{id}/360": the client with its loans, requests, references
// and risk, in one answer.
namespace server {

class Transaction;

// Nothing when the organisation has no such client.
std::optional<Json> clientOverview(Transaction &tx, const QString &organizationId, const QString &clientId);

// The client's credit requests, newest first (the request record's keys a
// summary needs).
Json clientRequests(Transaction &tx, const QString &organizationId, const QString &clientId);

} // namespace server
