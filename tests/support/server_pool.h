#pragma once

#include "server_harness.h"

#include <QTest>
#include <map>
#include <memory>

// One server per backend for a whole test class, started on first use, and
// the data rows that run each test on SQLite and on PostgreSQL (the
// PostgreSQL row is skipped when no test cluster was set up).
namespace testing_support {

class ServerPool
{
public:
    explicit ServerPool(ServerHarnessOptions options = {}) : m_options(std::move(options)) {}
    ServerHarness &get(ServerBackend backend);

private:
    ServerHarnessOptions m_options;
    std::map<ServerBackend, std::unique_ptr<ServerHarness>> m_servers;
};

// Adds the column "backend" and the rows "sqlite" and "postgresql".
void addServerBackendRows();

} // namespace testing_support

// In a test function with backend rows: `ServerHarness &name` for the row's
// backend, or a skip when that backend cannot run here.
#define FETCH_SERVER(pool, name)                                                                               \
    QFETCH(testing_support::ServerBackend, backend);                                                           \
    if (backend == testing_support::ServerBackend::Postgres && !testing_support::ServerHarness::postgresAvailable()) \
        QSKIP("ORBALEND_TEST_POSTGRES_URL is not set: PostgreSQL row skipped");                                 \
    testing_support::ServerHarness &name = (pool).get(backend);                                                \
    QVERIFY2(name.isReady(), qPrintable(name.failure()))
