#pragma once

#include "server/api/list_query.h"
#include "server/resources/settings/settings_batch.h"

#include <QString>
#include <string>

namespace server {

class Caller;
class Transaction;

// One page of the organisation's rows, {"data": [{"key", "value"}…], "total"},
// ordered by key in byte order on both databases so that paging is exact.
// Values are written exactly as stored.
std::string settingsPageText(Transaction &tx, const QString &organizationId, const ListQuery &query);

// Stores the batch's rows (a missing value deletes the row) and its audit
// entry, in the caller's transaction; the number of rows written.
qint64 storeSettings(Transaction &tx, const Caller &caller, const SettingsBatch &batch);

} // namespace server
