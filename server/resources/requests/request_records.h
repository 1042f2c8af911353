#pragma once

#include "core/domain/json.h"
#include "server/api/list_query.h"
#include "server/storage/sql_row.h"

#include <QString>
#include <optional>
#include <string>

// The request record as answers show it: the stored request with its
// client's and product's names read through joins.
namespace server {

class Transaction;

// GET "/requests" as JSON text ({"data", "total"}): without a sort, open
// stages first, then the rest, each by latest change; q over code, client
// and product names (and the exact id); the sort whitelist of every list.
std::string listRequestsText(Transaction &tx, const QString &organizationId, const ListQuery &query);

Json requestJson(const SqlRow &row);

// The organisation's request `id` with every column of the record plus
// client_id, approved_by and authorized_by; nothing when it is not there.
std::optional<SqlRow> findRequest(Transaction &tx, const QString &organizationId, const QString &id);
// The record, or 404.
Json requestRecord(Transaction &tx, const QString &organizationId, const QString &id);

} // namespace server
