#pragma once

#include "server/storage/migration.h"

#include <vector>

// The loan ledger's schema: loans with their stored figures, installments
// (archived ones kept after a restructuring), payments and their allocation
// per component, payment reversals, resolutions, adjustments, cash entries
// and the journal.
namespace server {

std::vector<Migration> ledgerMigrations();

} // namespace server
