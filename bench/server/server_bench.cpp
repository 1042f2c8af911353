#include "support/server_harness.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdlib>
#include <memory>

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

std::unique_ptr<httplib::SSLClient> client(const Fixture &shared)
{
    auto connection = std::make_unique<httplib::SSLClient>("127.0.0.1", shared.port);
    connection->set_ca_cert_path(shared.server->caCertificatePath().toStdString().c_str());
    connection->enable_server_certificate_verification(true);
    connection->set_keep_alive(true);
    connection->set_tcp_nodelay(true);
    connection->set_bearer_token_auth(shared.token.c_str());
    return connection;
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
        auto result = connection->Get("/v1/businesses?limit=50&q=lda&sort=name&direction=asc");
        if (!result || result->status != 200) {
            state.SkipWithError("the list read failed");
            break;
        }
        benchmark::DoNotOptimize(result->body.size());
    }
}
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
        const httplib::Headers headers{{"Idempotency-Key", ServerHarness::newUuid().toStdString()},
                                       {"X-Request-Id", ServerHarness::newUuid().toStdString()}};
        auto result = connection->Post("/v1/businesses", headers, body, "application/json; charset=utf-8");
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
    const httplib::Headers headers{{"Idempotency-Key", ServerHarness::newUuid().toStdString()}};
    for (auto _ : state) {
        auto result = connection->Post("/v1/businesses", headers, body, "application/json; charset=utf-8");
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
