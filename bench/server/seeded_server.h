#pragma once

#include "read_loop.h"
#include "support/server_harness.h"

#include <QString>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

// A real orbalend-server per database for a bench run: started on the first
// figure that needs it, the demonstration manager signed in, the data of the
// bench written once, kept until the run ends.
namespace bench {

using testing_support::ServerBackend;
using testing_support::ServerHarness;

struct SeededServer
{
    std::unique_ptr<ServerHarness> server;
    std::string token; // "" when the server could not serve: see failure
    int port = 0;
    QString failure;
};

// Writes the bench's data for the manager `userId` of `organizationId`.
using Seeder = std::function<void(ServerHarness &server, const QString &organizationId, const QString &userId)>;

// A whole positive number from the environment, else `fallback`.
inline int environmentCount(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

inline SeededServer startSeededServer(ServerBackend backend, testing_support::ServerHarnessOptions options,
                                      const Seeder &seed)
{
    SeededServer made;
    if (qEnvironmentVariableIsEmpty("ORBALEND_SERVER_BINARY"))
        qputenv("ORBALEND_SERVER_BINARY", ORBALEND_SERVER_PROGRAM);
    if (backend == ServerBackend::Postgres && !ServerHarness::postgresAvailable()) {
        made.failure = QStringLiteral("ORBALEND_TEST_POSTGRES_URL is not set");
        return made;
    }
    made.server = std::make_unique<ServerHarness>(backend, std::move(options));
    if (!made.server->isReady()) {
        made.failure = made.server->failure();
        return made;
    }
    const QString token = made.server->signInAs(QStringLiteral("manager"));
    const testing_support::JsonReply me = made.server->api("GET", QStringLiteral("/me"), token);
    if (me.status != 200) {
        made.failure = QStringLiteral("no profile");
        return made;
    }
    seed(*made.server, QString::fromStdString(me.body["organization_id"].get<std::string>()),
         QString::fromStdString(me.body["id"].get<std::string>()));
    made.token = token.toStdString();
    made.port = made.server->rootUrl().port();
    return made;
}

// One seeded server per database, the database chosen by a figure's first
// argument (0 SQLite, 1 PostgreSQL).
class SeededServers
{
public:
    SeededServers(testing_support::ServerHarnessOptions options, Seeder seed)
        : m_options(std::move(options)), m_seed(std::move(seed)) {}

    SeededServer &of(benchmark::State &state)
    {
        const ServerBackend backend = state.range(0) == 0 ? ServerBackend::Sqlite : ServerBackend::Postgres;
        state.SetLabel(backend == ServerBackend::Sqlite ? "sqlite" : "postgresql");
        auto found = m_servers.find(backend);
        if (found == m_servers.end())
            found = m_servers.emplace(backend, startSeededServer(backend, m_options, m_seed)).first;
        return found->second;
    }

    // GET `target` over one keep-alive connection, once per iteration.
    void read(benchmark::State &state, const std::string &target)
    {
        SeededServer &shared = of(state);
        if (shared.token.empty()) {
            state.SkipWithError(shared.failure.toStdString().c_str());
            return;
        }
        Client connection(shared.port, shared.server->caCertificatePath().toStdString(), shared.token);
        readRepeatedly(state, connection, target);
    }

    void clear() { m_servers.clear(); }

private:
    testing_support::ServerHarnessOptions m_options;
    Seeder m_seed;
    std::map<ServerBackend, SeededServer> m_servers;
};

} // namespace bench
