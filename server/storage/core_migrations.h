#pragma once

#include "server/storage/migration.h"

#include <vector>

// The REST backend's own schema, from migration 2 on (migration 1 is the
// authentication stand-in's, server/auth/auth_migration.h).
namespace server {

std::vector<Migration> coreMigrations();

} // namespace server
