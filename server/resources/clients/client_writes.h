#pragma once

#include "core/domain/json.h"
#include "server/resources/clients/client_fields.h"

#include <QDate>
#include <QString>

// Writes of individual clients: creation, the merged edit (and archive),
// the identity review, and the insert the import shares with creation.
namespace server {

class Caller;
class Transaction;

// Managers, operators and the holders of the "clients" route; 403 otherwise.
void requireClientWriter(const Caller &caller);

// The organisation's prefix of client codes ("CLI" unless its numbering
// settings say otherwise).
QString clientCodePrefix(Transaction &tx, const QString &organizationId);
// Inserts a checked client with its code (prefix-year-counter) and its
// "client.create" audit entry; answers the new id.
QString insertClient(Transaction &tx, const Caller &caller, const ColumnValues &values, QDate today,
                     const QString &codePrefix);

// POST "/clients": the created record.
Json createClient(Transaction &tx, const Caller &caller, const Json &body);
// PUT "/clients/{id}": only the keys sent change; null or "" clears an
// optional key; `archived` hides or restores. 404, 409 on version, 422.
Json updateClient(Transaction &tx, const Caller &caller, const QString &id, const Json &body);
// POST "/clients/{id}/kyc": the document's validity after a review.
Json reviewClientIdentity(Transaction &tx, const Caller &caller, const QString &id, const Json &body);

} // namespace server
