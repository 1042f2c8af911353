#include "loan_rows.h"
#include "read_loop.h"
#include "raw_inserts.h"
#include "support/server_database.h"
#include "support/server_harness.h"

#include <QCoreApplication>
#include <QDate>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <mutex>

using testing_support::ServerBackend;
using testing_support::ServerHarness;

// The loan ledger of a real orbalend-server over keep-alive TLS, figures
// printed, never asserted:
//   keyedPayment     POST /v1/payments, a new Idempotency-Key each, durable
//                    (SQLite WAL with synchronous=FULL; PostgreSQL as its
//                    cluster is set), each client paying its own loans;
//   rawInsert        beside it, one row committed per call straight on the
//                    same database (a SQLite file beside the server's, or
//                    the server's own PostgreSQL database), by as many threads;
//   loansFirstPage   GET /v1/loans?limit=100 of an institution with 10 000 loans;
//   loan360          GET /v1/loans/{id}/360 of a loan of 360 installments
//                    with 24 payments.
// Loans, requests and clients are written straight into the server's
// database before the first figure (the rows disbursement stores); the long
// loan's payments go through the route. SQLite always; PostgreSQL too when
// ORBALEND_TEST_POSTGRES_URL is set.
namespace {

constexpr int kLoans = 10000;
constexpr int kClients = 800;
constexpr int kLongInstallments = 360;

// The loans are disbursed over this many days before today
// (LEDGER_BENCH_AGE_DAYS, default 365; those older than a month run late).
int ageDays()
{
    bool ok = false;
    const int days = qEnvironmentVariableIntValue("LEDGER_BENCH_AGE_DAYS", &ok);
    return ok && days > 0 ? days : 365;
}

struct Fixture
{
    std::unique_ptr<ServerHarness> server;
    std::string token;
    int port = 0;
    std::string accountId;
    std::vector<std::string> openLoans;
    std::string longLoan;
    std::string sqliteFile;    // for the raw inserts, beside the server's own
    std::string postgresUrl;
    QString failure;
};

// 800 clients and 10 000 disbursed loans of three monthly rows each, flat at
// 5 % a month, disbursed over the last year: some paid, most open (many of
// them late). Then one loan of 360 rows.
void seed(Fixture &made, const QString &organizationId, const QString &userId)
{
    testing_support::onServerDatabase(*made.server, [&](server::Transaction &tx) {
        made.accountId = tx.one(u"SELECT id FROM accounts WHERE organization_id = ? ORDER BY code"_qs,
                                {organizationId})
                             ->utf8(0);
        bench::LoanRows rows(tx, organizationId, userId, QString::fromStdString(made.accountId));
        rows.addClients(kClients);
        const QDate today = QDate::currentDate();
        const int age = ageDays();
        for (int i = 0; i < kLoans; ++i) {
            const bool paid = i % 5 == 0;
            const QString loanId
                = rows.addLoan(i, 100000 + (i % 50) * 10000, 3, paid ? 3 : 0, today.addDays(-(i % age)), false);
            if (!paid)
                made.openLoans.push_back(loanId.toStdString());
        }
        made.longLoan = rows.addLoan(kLoans, 100000, kLongInstallments, 0, today, false).toStdString();
    });
    // The long loan's payments go through the route, as a cashier posts them.
    bench::Client connection(made.port, made.server->caCertificatePath().toStdString(), made.token);
    for (int i = 0; i < 24; ++i) {
        const std::string body = R"({"loanId":")" + made.longLoan + R"(","accountId":")" + made.accountId
            + R"(","amountCents":105000,"method":"cash"})";
        connection.send(boost::beast::http::verb::post, "/v1/payments",
                        {{"Idempotency-Key", bench::LoanRows::newId().toStdString()}}, body);
    }
}

Fixture makeFixture(ServerBackend backend)
{
    Fixture made;
    if (qEnvironmentVariableIsEmpty("ORBALEND_SERVER_BINARY"))
        qputenv("ORBALEND_SERVER_BINARY", ORBALEND_SERVER_PROGRAM);
    if (backend == ServerBackend::Postgres && !ServerHarness::postgresAvailable()) {
        made.failure = u"ORBALEND_TEST_POSTGRES_URL is not set"_qs;
        return made;
    }
    testing_support::ServerHarnessOptions options;
    options.configuration["workerThreads"] = 16;
    options.testFaults = false;
    made.server = std::make_unique<ServerHarness>(backend, options);
    if (!made.server->isReady()) {
        made.failure = made.server->failure();
        return made;
    }
    const QString token = made.server->signInAs(u"manager"_qs);
    const testing_support::JsonReply me = made.server->api("GET", u"/me"_qs, token);
    if (me.status != 200) {
        made.failure = u"no profile"_qs;
        return made;
    }
    made.token = token.toStdString();
    made.port = made.server->rootUrl().port();
    const server::ServerConfig config =
        server::ServerConfig::load(QDir(made.server->dataFolder()).filePath(u"data"_qs));
    // SQLite: a file of its own beside the server's (same folder, same disk),
    // as the server's writer keeps its own file's lock between groups.
    made.sqliteFile = QDir(made.server->dataFolder()).filePath(u"data/raw.db"_qs).toStdString();
    made.postgresUrl = config.databaseUrl.toStdString();
    seed(made, QString::fromStdString(me.body["organization_id"].get<std::string>()),
         QString::fromStdString(me.body["id"].get<std::string>()));
    // The yardstick's table, made before its threads start.
    if (backend == ServerBackend::Sqlite)
        bench::RawSqliteInserter{made.sqliteFile};
    else
        bench::RawPostgresInserter{made.postgresUrl};
    return made;
}

std::map<ServerBackend, Fixture> &fixtures()
{
    static std::map<ServerBackend, Fixture> shared;
    return shared;
}

Fixture &fixture(benchmark::State &state)
{
    const ServerBackend backend = state.range(0) == 0 ? ServerBackend::Sqlite : ServerBackend::Postgres;
    state.SetLabel(backend == ServerBackend::Sqlite ? "sqlite" : "postgresql");
    static std::mutex creating;   // the threads of a figure all ask for it at once
    const std::lock_guard lock(creating);
    auto found = fixtures().find(backend);
    if (found == fixtures().end())
        found = fixtures().emplace(backend, makeFixture(backend)).first;
    return found->second;
}

namespace http = boost::beast::http;

void keyedPayment(benchmark::State &state)
{
    Fixture &shared = fixture(state);
    if (shared.token.empty()) {
        state.SkipWithError(shared.failure.toStdString().c_str());
        return;
    }
    bench::Client connection(shared.port, shared.server->caCertificatePath().toStdString(), shared.token);
    // Each client pays its own loans in turn, 1,00 MT at a time.
    std::size_t next = std::size_t(state.thread_index());
    for (auto _ : state) {
        const std::string &loanId = shared.openLoans[next % shared.openLoans.size()];
        next += std::size_t(state.threads());
        const std::string body = R"({"loanId":")" + loanId + R"(","accountId":")" + shared.accountId
            + R"(","amountCents":100,"method":"mpesa"})";
        const auto result = connection.send(http::verb::post, "/v1/payments",
                                            {{"Idempotency-Key", bench::LoanRows::newId().toStdString()}}, body);
        if (!result || result->status != 201) {
            state.SkipWithError("a payment was refused");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(keyedPayment)->Arg(0)->Arg(1)->Threads(1)->Threads(8)->UseRealTime()->MinTime(3)->Unit(benchmark::kMicrosecond);

void rawInsert(benchmark::State &state)
{
    Fixture &shared = fixture(state);
    if (shared.token.empty()) {
        state.SkipWithError(shared.failure.toStdString().c_str());
        return;
    }
    const auto insertAll = [&state](auto &inserter) {
        for (auto _ : state)
            if (!inserter.insertOne()) {
                state.SkipWithError("an insert failed");
                break;
            }
    };
    if (state.range(0) == 0) {
        bench::RawSqliteInserter inserter(shared.sqliteFile);
        insertAll(inserter);
    } else {
        bench::RawPostgresInserter inserter(shared.postgresUrl);
        insertAll(inserter);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(rawInsert)->Arg(0)->Arg(1)->Threads(1)->Threads(8)->UseRealTime()->MinTime(3)->Unit(benchmark::kMicrosecond);

void readOne(benchmark::State &state, const std::string &target)
{
    Fixture &shared = fixture(state);
    if (shared.token.empty()) {
        state.SkipWithError(shared.failure.toStdString().c_str());
        return;
    }
    bench::Client connection(shared.port, shared.server->caCertificatePath().toStdString(), shared.token);
    bench::readRepeatedly(state, connection, target.empty() ? "/v1/loans/" + shared.longLoan + "/360" : target);
}

void loansFirstPage(benchmark::State &state)
{
    readOne(state, "/v1/loans?limit=100&offset=0");
}
BENCHMARK(loansFirstPage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void loan360(benchmark::State &state)
{
    readOne(state, {});
}
BENCHMARK(loan360)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    fixtures().clear();
    benchmark::Shutdown();
    return 0;
}
