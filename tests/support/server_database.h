#pragma once

#include "server/app/server_assembly.h"
#include "support/server_harness.h"
#include "server/app/server_config.h"
#include "server/storage/database.h"
#include "server/storage/transaction.h"

#include <QDir>
#include <utility>

// Direct access to a harness server's own database, for what no route
// offers yet (a role scope, a count of rows written by `init`). Tests that
// include it link orbalend_server_app. Header only: the support library
// itself links no server code.
namespace testing_support {

// Runs `work` in one write transaction of the database `server` uses (its
// SQLite file or the PostgreSQL database of its configuration).
template<typename Work>
auto onServerDatabase(const ServerHarness &server, Work &&work)
{
    const server::ServerConfig config = server::ServerConfig::load(QDir(server.dataFolder()).filePath(u"data"_qs));
    server::Database database(server::databaseLocationOf(config));
    return database.write(std::forward<Work>(work));
}

} // namespace testing_support
