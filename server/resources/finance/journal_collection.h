#pragma once

#include "core/domain/json.h"
#include "server/api/list_query.h"

#include <QString>

// The double-entry journal as the ledger posted it (tables
// "journal_entries" and "journal_lines"): entries newest first, each with
// its lines in posting order.
namespace server {

class Transaction;

// {"data": [entry…], "total": n}; an entry is {"id", "code", "reference",
// "source", "description", "created_at", "updated_at", "lines": [{"account",
// "debit", "credit"}]}.
Json listJournalEntries(Transaction &tx, const QString &organizationId, const ListQuery &query);

} // namespace server
