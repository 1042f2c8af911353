#pragma once

#include "server/api/api_context.h"
#include "server/app/server_config.h"
#include "server/auth/auth_routes.h"
#include "server/auth/auth_settings.h"
#include "server/storage/database.h"

#include <memory>
#include <vector>

namespace server {

class Router;

DatabaseLocation databaseLocationOf(const ServerConfig &config);
// Every migration of the server, in number order.
std::vector<Migration> allMigrations();
// Opens the configured database and brings its schema up to date.
std::unique_ptr<Database> openDatabase(const ServerConfig &config);
// The authentication stand-in's settings from the folder (secret, key, addresses).
auth::AuthSettings authSettingsOf(const ServerConfig &config, bool testMode);

// What the "/auth/v1" routes need, drawn from the context.
auth::AuthServices authServicesOf(ApiContext &context);

// Every route of the server: "/auth/v1", "/v1", and with faults the
// test-only "/_test/faults". `authServices` must outlive the router.
void registerAllRoutes(Router &router, ApiContext &context, const auth::AuthServices &authServices);

} // namespace server
