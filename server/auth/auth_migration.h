#pragma once

#include "server/storage/migration.h"

#include <vector>

// The schema of the authentication stand-in: migration number 1.
namespace auth {

std::vector<server::Migration> authMigrations();

} // namespace auth
