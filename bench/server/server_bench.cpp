#include "support/server_harness.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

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

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;

// One keep-alive TLS connection that checks the server's certificate
// against the installation's own authority.
class Client
{
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    struct Result
    {
        int status = 0;
        std::size_t bodySize = 0;
    };

    explicit Client(const Fixture &shared)
        : m_tls(net::ssl::context::tls_client), m_token(shared.token)
    {
        m_tls.load_verify_file(shared.server->caCertificatePath().toStdString());
        m_tls.set_verify_mode(net::ssl::verify_peer);
        m_stream.emplace(m_io, m_tls);
        net::ip::tcp::resolver resolver(m_io);
        beast::get_lowest_layer(*m_stream).connect(resolver.resolve("127.0.0.1", std::to_string(shared.port)));
        beast::get_lowest_layer(*m_stream).socket().set_option(net::ip::tcp::no_delay(true));
        m_stream->handshake(net::ssl::stream_base::client);
    }

    std::optional<Result> send(http::verb method, const std::string &target, const Headers &headers = {},
                               const std::string &body = {})
    {
        http::request<http::string_body> request(method, target, 11);
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::authorization, "Bearer " + m_token);
        for (const auto &[name, value] : headers)
            request.set(name, value);
        if (!body.empty()) {
            request.set(http::field::content_type, "application/json; charset=utf-8");
            request.body() = body;
        }
        request.prepare_payload();
        beast::error_code error;
        http::write(*m_stream, request, error);
        http::response<http::string_body> response;
        if (!error)
            http::read(*m_stream, m_buffer, response, error);
        if (error)
            return std::nullopt;
        return Result{int(response.result_int()), response.body().size()};
    }

private:
    net::io_context m_io;
    net::ssl::context m_tls;
    std::optional<beast::ssl_stream<beast::tcp_stream>> m_stream;
    beast::flat_buffer m_buffer;
    std::string m_token;
};

std::unique_ptr<Client> client(const Fixture &shared)
{
    return std::make_unique<Client>(shared);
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
            state.SkipWithError("the list read failed");
            break;
        }
        benchmark::DoNotOptimize(result->bodySize);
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
    const Client::Headers headers{{"Idempotency-Key", ServerHarness::newUuid().toStdString()}};
    for (auto _ : state) {
        const auto result = connection->send(http::verb::post, "/v1/businesses", headers, body);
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
