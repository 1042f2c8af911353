/*
 * Times three kinds of request against one shared server: a filtered list read, a write with a new
 * key each time, and a write repeated under one key. fixture() starts the server and signs in on
 * first use, and each benchmark then makes its own client before its timed loop. An empty token
 * tells a benchmark to skip with an error. main stops the server before the application object is
 * destroyed.
 */
#include "https_client.h"
#include "support/server_harness.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using testing_support::ServerHarness;

// One real orbalend-server on loopback (SQLite, like a default
// installation), reached through one keep-alive TLS connection per
// benchmark: the figures are a request's whole round trip through the
// pipeline (token, membership, idempotency, one transaction).
namespace {

struct Fixture
{
    std::unique_ptr<ServerHarness> server;
    std::string token;
    int port = 0;
};

Fixture &fixture()
{
    static Fixture shared = [] {
        Fixture made;
        if (qEnvironmentVariableIsEmpty("ORBALEND_SERVER_BINARY"))
            qputenv("ORBALEND_SERVER_BINARY", ORBALEND_SERVER_PROGRAM);
        made.server = std::make_unique<ServerHarness>();
        if (made.server->isReady()) {
            made.token = made.server->signInAs(QStringLiteral("manager")).toStdString();
            made.port = made.server->rootUrl().port();
        }
        return made;
    }();
    return shared;
}

using bench::Client;
namespace http = boost::beast::http;

std::unique_ptr<Client> client(const Fixture &shared)
{
    return std::make_unique<Client>(shared.port, shared.server->caCertificatePath().toStdString(), shared.token);
}

void listRead(benchmark::State &state)
{
    Fixture &shared = fixture();
    if (shared.token.empty()) {
        state.SkipWithError("the server did not start");
        return;
    }
    auto connection = client(shared);
    for (auto _ : state) {
        const auto result = connection->send(http::verb::get, "/v1/businesses?limit=50&q=lda&sort=name&direction=asc");
        if (!result || result->status != 200) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("the list read failed");
            break;
        }
        benchmark::DoNotOptimize(result->bodySize);
    }
}
// Registered ahead of the writes, so in the default order it runs before they add businesses with
// "Lda" in the name, the text it searches for.
BENCHMARK(listRead)->Unit(benchmark::kMicrosecond);

void keyedWrite(benchmark::State &state)
{
    Fixture &shared = fixture();
    if (shared.token.empty()) {
        state.SkipWithError("the server did not start");
        return;
    }
    auto connection = client(shared);
    const std::string body = R"({"legalName":"Bench Lda","tradingName":"Bench","registrationNumber":"1",)"
                             R"("taxNumber":"400123456","phone":"841234567","address":"Maputo",)"
                             R"("activity":"Comércio","representative":"Ana"})";
    for (auto _ : state) {
        // Made inside the loop because a repeated key would turn the write into a replay; the cost
        // of making both ids is therefore part of the figure.
        const Client::Headers headers{{"Idempotency-Key", ServerHarness::newUuid().toStdString()},
                                      {"X-Request-Id", ServerHarness::newUuid().toStdString()}};
        const auto result = connection->send(http::verb::post, "/v1/businesses", headers, body);
        if (!result || result->status != 201) {
            state.SkipWithError("the write failed");
            break;
        }
    }
}
BENCHMARK(keyedWrite)->Unit(benchmark::kMicrosecond);

void replayedWrite(benchmark::State &state)
{
    Fixture &shared = fixture();
    if (shared.token.empty()) {
        state.SkipWithError("the server did not start");
        return;
    }
    auto connection = client(shared);
    const std::string body = R"({"legalName":"Replay Lda","tradingName":"Replay","registrationNumber":"1",)"
                             R"("taxNumber":"400123456","phone":"841234567","address":"Maputo",)"
                             R"("activity":"Comércio","representative":"Ana"})";
    // One key for the whole call: the first iteration stores the business, and the later ones send
    // the same key and body again. The library may call this function several times to settle the
    // iteration count, and each call starts with a new key.
    const Client::Headers headers{{"Idempotency-Key", ServerHarness::newUuid().toStdString()}};
    for (auto _ : state) {
        const auto result = connection->send(http::verb::post, "/v1/businesses", headers, body);
        // A replay has to answer 201 just as the first write did; another status ends the
        // benchmark.
        if (!result || result->status != 201) {
            state.SkipWithError("the replay failed");
            break;
        }
    }
}
BENCHMARK(replayedWrite)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    fixture().server.reset();
    benchmark::Shutdown();
    return 0;
}
