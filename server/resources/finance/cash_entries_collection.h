#pragma once

#include "server/api/collection.h"

// The money through the organisation's accounts as the ledger booked it
// (table "cash_entries", written only by the ledger's postings): immutable
// signed entries, newest first, with the account's name.
namespace server {

const CollectionSpec &cashEntriesSpec();

} // namespace server
