#include "https_client.h"
#include "support/server_database.h"
#include "support/server_harness.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using testing_support::ServerBackend;
using testing_support::ServerHarness;
using testing_support::ServerHarnessOptions;
using Clock = std::chrono::steady_clock;

// What the workspace's three-second poll costs the server: every open
// client reads GET /v1/notifications?limit=100&offset=0 (its unconfirmed
// writes are read from the device, not from the server). 50 people, each of
// their own institution and on a keep-alive TLS connection of their own,
// each with 150 notifications (some read, some archived), so every page is
// a full page and its total is counted. Two figures per database, printed,
// never asserted:
//   flat out: each client reads again as soon as its answer arrives
//             (requests per second, p50 and p99 latency);
//   paced:    each client reads every 3 s, as the workspace does (p50, p99).
// Environment: POLL_BENCH_CLIENTS (50), POLL_BENCH_SECONDS (flat out, 5),
// POLL_BENCH_PACED_SECONDS (15), POLL_BENCH_ONLY ("sqlite" or "postgresql").
namespace {

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

const std::string kPoll = "/v1/notifications?limit=100&offset=0";
constexpr int kNotificationsEach = 150;

struct Figures
{
    std::vector<double> latenciesMs;
    double seconds = 0;
    long long failures = 0;
};

double percentile(std::vector<double> &values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
}

// Each client on its own thread and connection, reading until `duration`
// is over, waiting `pause` after each answer.
Figures poll(const ServerHarness &server, const std::vector<std::string> &tokens, std::chrono::seconds duration,
             std::chrono::milliseconds pause)
{
    std::vector<std::vector<double>> perClient(tokens.size());
    std::atomic<long long> failures{0};
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> clients;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        clients.emplace_back([&, i] {
            bench::Client connection(server.rootUrl().port(), server.caCertificatePath().toStdString(), tokens[i]);
            ++ready;
            while (!go)
                std::this_thread::yield();
            // Paced clients start spread over the pause, as open windows are.
            std::this_thread::sleep_for(pause * int(i) / int(tokens.size()));
            const auto end = Clock::now() + duration;
            while (Clock::now() < end) {
                const auto start = Clock::now();
                const auto result = connection.send(boost::beast::http::verb::get, kPoll);
                if (!result || result->status != 200) {
                    ++failures;
                    return;
                }
                perClient[i].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                std::this_thread::sleep_for(pause);
            }
        });
    }
    while (ready < int(tokens.size()))
        std::this_thread::yield();
    const auto start = Clock::now();
    go = true;
    for (std::thread &client : clients)
        client.join();
    Figures figures;
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.failures = failures;
    for (const std::vector<double> &latencies : perClient)
        figures.latenciesMs.insert(figures.latenciesMs.end(), latencies.begin(), latencies.end());
    return figures;
}

// One institution per client, and its manager's notifications as the
// producers store them: newest a minute apart, a third read, a tenth archived.
std::vector<std::string> seedClients(ServerHarness &server, int count)
{
    std::vector<std::string> tokens;
    for (int i = 0; i < count; ++i) {
        const testing_support::Institution institution = server.registerInstitution();
        if (institution.accessToken.isEmpty())
            return {};
        tokens.push_back(institution.accessToken.toStdString());
        testing_support::onServerDatabase(server, [&](server::Transaction &tx) {
            const QString member = tx.one(u"SELECT id FROM memberships WHERE user_id = ?"_qs, {institution.userId})
                                       ->text(0);
            const QDateTime base(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC);
            for (int n = 0; n < kNotificationsEach; ++n) {
                const QString at = base.addSecs(qint64(n) * 60).toString(Qt::ISODateWithMs);
                tx.exec(u"INSERT INTO notifications (id, organization_id, recipient_membership_id, title, body, "
                        "category, route, record_id, read_at, archived_at, created_at) "
                        "VALUES (?, ?, ?, 'Pedido em comité', ?, 'approval', 'credit-approval', ?, ?, ?, ?)"_qs,
                        {ServerHarness::newUuid(), institution.organizationId, member,
                         QString(u"O pedido PED-2026-"_qs + QString::number(n) + u" aguarda a decisão do comité."_qs),
                         ServerHarness::newUuid(), n % 3 == 0 ? QVariant(at) : QVariant(),
                         n % 10 == 0 ? QVariant(at) : QVariant(), at});
            }
        });
    }
    return tokens;
}

void report(const char *what, Figures figures, bool withRate)
{
    const std::size_t reads = figures.latenciesMs.size();
    std::printf("  %-9s %7zu reads", what, reads);
    if (withRate)
        std::printf("  %8.0f /s", double(reads) / figures.seconds);
    std::printf("  p50 %6.2f ms  p99 %6.2f ms", percentile(figures.latenciesMs, 0.50),
                percentile(figures.latenciesMs, 0.99));
    if (figures.failures)
        std::printf("  (%lld clients stopped on a failure)", figures.failures);
    std::printf("\n");
}

void figuresFor(ServerBackend backend)
{
    const int clients = environmentNumber("POLL_BENCH_CLIENTS", 50);
    ServerHarnessOptions options;
    options.configuration["registrationsPerHour"] = 100000;
    options.testFaults = false;
    ServerHarness server(backend, options);
    if (!server.isReady()) {
        std::printf("the server did not start: %s\n", qPrintable(server.failure()));
        return;
    }
    const std::vector<std::string> tokens = seedClients(server, clients);
    if (tokens.empty()) {
        std::printf("the clients could not be made\n");
        return;
    }
    std::printf("%s, %d clients, %d notifications each, GET %s\n",
                backend == ServerBackend::Sqlite ? "SQLite" : "PostgreSQL", clients, kNotificationsEach,
                kPoll.c_str());
    poll(server, tokens, std::chrono::seconds(1), std::chrono::milliseconds(0));   // warm: sessions, statements
    report("flat out", poll(server, tokens, std::chrono::seconds(environmentNumber("POLL_BENCH_SECONDS", 5)),
                            std::chrono::milliseconds(0)),
           true);
    report("paced 3 s", poll(server, tokens, std::chrono::seconds(environmentNumber("POLL_BENCH_PACED_SECONDS", 15)),
                             std::chrono::milliseconds(3000)),
           false);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("ORBALEND_SERVER_BINARY"))
        qputenv("ORBALEND_SERVER_BINARY", ORBALEND_SERVER_PROGRAM);
    const QString only = qEnvironmentVariable("POLL_BENCH_ONLY");
    if (only != u"postgresql")
        figuresFor(ServerBackend::Sqlite);
    if (only != u"sqlite") {
        if (ServerHarness::postgresAvailable())
            figuresFor(ServerBackend::Postgres);
        else
            std::printf("PostgreSQL: skipped (ORBALEND_TEST_POSTGRES_URL not set)\n");
    }
    return 0;
}
