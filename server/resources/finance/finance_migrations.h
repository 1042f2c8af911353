#pragma once

#include "server/storage/migration.h"

#include <vector>

// The finance area's own tables: the closed accounting periods.
namespace server {

std::vector<Migration> financeMigrations();

} // namespace server
