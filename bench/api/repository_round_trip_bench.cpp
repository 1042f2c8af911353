/*
 * Times three uses of ReliableRepository, all through one shared Client that is built on first
 * need and kept for the whole run. Building it starts the server harness, registers an institution
 * and then stacks key-value store, operational store, session and transport under the repository.
 * A benchmark asks skipWithoutServer() before it touches the repository, since a Client whose
 * server did not start has none. Asynchronous calls are awaited to their end inside the timed
 * loop. main() owns the application object and drops the Client before that object goes.
 */
#include "core/api/device_operational_store.h"
#include "core/api/http_transport.h"
#include "core/api/reliable_repository.h"
#include "core/domain/clock.h"
#include "core/storage/sqlite_key_value_store.h"
#include "support/await.h"
#include "support/server_harness.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

// Figures of the REST client on loopback HTTPS against orbalend-server (from
// ORBALEND_SERVER_BINARY): a read answered from this run's memory, a live
// read, and a write stored on the device, sent and cleared. Nothing asserted.

namespace {

// Answers with the id and token given at construction for as long as it lives, so the benchmarks
// involve no sign-in.
class FixedSession final : public AccessTokenSource
{
public:
    FixedSession(QString userId, QString token) : m_userId(std::move(userId)), m_token(std::move(token)) {}
    std::optional<QString> currentUserId() const override { return m_userId; }
    QCoro::Task<std::optional<QString>> accessToken() override
    {
        const std::optional<QString> token = m_token;
        co_return token;
    }
    // Hands back the same token as accessToken(): a token the server has stopped accepting is not
    // replaced here.
    QCoro::Task<QString> refreshToken() override
    {
        const QString token = m_token;
        co_return token;
    }

private:
    QString m_userId;
    QString m_token;
};

// Members are destroyed in reverse order, so the repository goes before the transport, session,
// clock and stores it was built from, and the server goes last. Keep that order when adding a
// member. The object must also stay at one address, because the repository's user callback
// captures this.
struct Client
{
    testing_support::ServerHarness server;
    testing_support::Institution institution;
    QTemporaryDir folder;
    std::unique_ptr<SqliteKeyValueStore> preferences;
    std::unique_ptr<DeviceOperationalStore> store;
    SystemClock clock;
    std::unique_ptr<FixedSession> session;
    std::unique_ptr<HttpTransport> transport;
    std::unique_ptr<ReliableRepository> repository;

    Client()
    {
        // Leaves the pointers below null, which ready() then reports.
        if (!server.isReady())
            return;
        institution = server.registerInstitution(QStringLiteral("Instituição de Medida"));
        preferences = std::make_unique<SqliteKeyValueStore>(folder.filePath(QStringLiteral("preferences.sqlite")));
        store = std::make_unique<DeviceOperationalStore>(*preferences);
        session = std::make_unique<FixedSession>(institution.userId, institution.accessToken);
        transport = std::make_unique<HttpTransport>(server.baseUrl().toString(), *session,
                                                    HttpTransportOptions{std::chrono::seconds(25), {},
                                                                         server.sslConfiguration()});
        // The first callback makes a new UUID at each call; the other asks the session for the
        // user when called, so session must be set by then.
        repository = std::make_unique<ReliableRepository>(
            [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); }, QStringLiteral("bench"), *transport,
            *store, [this] { return session->currentUserId(); }, clock);
    }

    // The repository is built last, so having it means the rest exists; the user id is empty if
    // registration gave none.
    bool ready() const { return repository && !institution.userId.isEmpty(); }
};

// Created at first use, ended in main() while the application object exists.
std::unique_ptr<Client> g_client;

// A Client that failed to start is kept too, so later benchmarks skip at once without starting the
// server again.
Client &client()
{
    if (!g_client)
        g_client = std::make_unique<Client>();
    return *g_client;
}

bool skipWithoutServer(benchmark::State &state)
{
    if (client().ready())
        return false;
    state.SkipWithError("orbalend-server did not start (is ORBALEND_SERVER_BINARY set?)");
    return true;
}

// Only the legal name varies: 3 gives "Medida 3 Lda", with the other fields the same in each body.
Json businessBody(int number)
{
    Json body = Json::object();
    body["legalName"] = "Medida " + std::to_string(number) + " Lda";
    body["tradingName"] = "Medida";
    body["registrationNumber"] = "100200";
    body["taxNumber"] = "400123456";
    body["phone"] = "84 123 4567";
    body["address"] = "Av. 24 de Julho, Maputo";
    body["activity"] = "Comércio";
    body["representative"] = "Ana Macuácua";
    return body;
}

void cachedRead(benchmark::State &state)
{
    if (skipWithoutServer(state))
        return;
    ReliableRepository &repository = *client().repository;
    // Fills the cache before timing starts; without this read the cache-only reads below would
    // depend on which benchmark ran earlier.
    testing_support::await(repository.get(QStringLiteral("/me")));
    for (auto _ : state) {
        auto outcome = testing_support::await(repository.cacheOnly().get(QStringLiteral("/me")));
        if (!outcome.ok())
            state.SkipWithError("cache-only read missed");
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(cachedRead);

void liveRead(benchmark::State &state)
{
    if (skipWithoutServer(state))
        return;
    ReliableRepository &repository = *client().repository;
    for (auto _ : state) {
        auto outcome = testing_support::await(repository.get(QStringLiteral("/me")));
        if (!outcome.ok()) {
            state.SkipWithError(qPrintable(outcome.errorText()));
            // SkipWithError() marks the run as failed but does not leave a range-for loop.
            break;
        }
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(liveRead)->Unit(benchmark::kMillisecond);

void durableWriteRoundTrip(benchmark::State &state)
{
    if (skipWithoutServer(state))
        return;
    ReliableRepository &repository = *client().repository;
    // Numbers are distinct within one run only: the library may call this function several times
    // to settle the iteration count, and counting then starts again at 1.
    int number = 0;
    for (auto _ : state) {
        auto outcome = testing_support::await(
            repository.write(QStringLiteral("POST"), QStringLiteral("/businesses"), businessBody(++number)));
        if (!outcome.ok()) {
            state.SkipWithError(qPrintable(outcome.errorText()));
            break;
        }
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(durableWriteRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("orbalend.api.info=false"));
    // Takes the flags it knows out of argv, so the check below sees only what is left over.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_client.reset();
    return 0;
}
