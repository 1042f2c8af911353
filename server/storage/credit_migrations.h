#pragma once

#include "server/storage/migration.h"

#include <vector>

// The credit domain's schema: products and credit types, individual clients
// and their references (co-signers and guarantors), risk overrides, and the
// credit requests with their stage history and financial analysis.
namespace server {

std::vector<Migration> creditMigrations();

} // namespace server
