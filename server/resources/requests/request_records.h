#pragma once

#include "core/domain/json.h"
#include "server/api/collection.h"

#include <QString>
#include <optional>

// The request record as answers show it: the stored request with its
// client's and product's names read through joins.
namespace server {

class Transaction;

// The list and lookup of requests ("/requests"): open stages first, then
// the rest, each newest change first; q over code, client and product names.
const CollectionSpec &requestsSpec();

Json requestJson(const SqlRow &row);

// The organisation's request `id` with every column of the record plus
// client_id, approved_by and authorized_by; nothing when it is not there.
std::optional<SqlRow> findRequest(Transaction &tx, const QString &organizationId, const QString &id);
// The record, or 404.
Json requestRecord(Transaction &tx, const QString &organizationId, const QString &id);

} // namespace server
