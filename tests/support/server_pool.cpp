/*
 * Keeps one harness per backend, built by the first get() and reused afterwards, even if its start
 * failed, so tests share its data.
 */
#include "server_pool.h"

namespace testing_support {

ServerHarness &ServerPool::get(ServerBackend backend)
{
    std::unique_ptr<ServerHarness> &server = m_servers[backend];
    if (!server)
        server = std::make_unique<ServerHarness>(backend, m_options);
    return *server;
}

void addServerBackendRows()
{
    QTest::addColumn<ServerBackend>("backend");
    QTest::newRow("sqlite") << ServerBackend::Sqlite;
    QTest::newRow("postgresql") << ServerBackend::Postgres;
}

} // namespace testing_support
