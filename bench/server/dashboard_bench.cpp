#include "loan_rows.h"
#include "read_loop.h"
#include "support/server_database.h"
#include "support/server_harness.h"

#include <QCoreApplication>
#include <QDate>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using testing_support::ServerBackend;
using testing_support::ServerHarness;

// The figure reads of a real orbalend-server over keep-alive TLS, on an
// institution with a few thousand loans (DASHBOARD_BENCH_LOANS, default
// 3 000) of twelve monthly installments disbursed over the last two years,
// late charges on, one payment per paid installment; figures printed, never
// asserted:
//   dashboardMonth     GET /v1/dashboard (the current month, a bucket a day)
//   dashboardYear      the last 365 days (a bucket a month)
//   dashboardTenYears  the last 3 660 days
//   portfolioSummary   GET /v1/reports/portfolio
//   riskScoresPage     GET /v1/risk-scores?limit=50 (the longest delays)
//   documentsPage      GET /v1/documents?limit=50
// SQLite always; PostgreSQL too when ORBALEND_TEST_POSTGRES_URL is set.
namespace {

constexpr int kClients = 600;
constexpr int kRows = 12;

int loanCount()
{
    bool ok = false;
    const int loans = qEnvironmentVariableIntValue("DASHBOARD_BENCH_LOANS", &ok);
    return ok && loans > 0 ? loans : 3000;
}

struct Fixture
{
    std::unique_ptr<ServerHarness> server;
    std::string token;
    int port = 0;
    QString failure;
};

// Loan i is disbursed i % 730 days ago; seven in ten pay every installment
// already due, the others stopped paying after their first.
void seed(ServerHarness &server, const QString &organizationId, const QString &userId)
{
    testing_support::onServerDatabase(server, [&](server::Transaction &tx) {
        const QString accountId
            = tx.one(u"SELECT id FROM accounts WHERE organization_id = ? ORDER BY code"_qs, {organizationId})->text(0);
        bench::LoanRows rows(tx, organizationId, userId, accountId);
        rows.addClients(kClients);
        const QDate today = QDate::currentDate();
        for (int i = 0; i < loanCount(); ++i) {
            const QDate disbursed = today.addDays(-(i % 730));
            int due = 0;
            while (due < kRows && disbursed.addMonths(due + 1) < today)
                ++due;
            const int paid = i % 10 < 7 ? due : std::min(due, 1);
            rows.addLoan(i, 100000 + (i % 50) * 10000, kRows, paid, disbursed, true);
        }
        tx.exec(u"UPDATE loans SET late_interest_enabled = TRUE, late_interest_daily_bps = 10, "
                "late_tolerance_days = 3, late_penalty_cents = 5000 WHERE organization_id = ?"_qs,
                {organizationId});
    });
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
    seed(*made.server, QString::fromStdString(me.body["organization_id"].get<std::string>()),
         QString::fromStdString(me.body["id"].get<std::string>()));
    if (backend == ServerBackend::Postgres) {
        // The planner's statistics, as they stand after a day of normal use.
        testing_support::onServerDatabase(*made.server, [](server::Transaction &tx) { tx.exec(u"ANALYZE"_qs); });
    }
    made.token = token.toStdString();
    made.port = made.server->rootUrl().port();
    return made;
}

std::map<ServerBackend, Fixture> &fixtures()
{
    static std::map<ServerBackend, Fixture> shared;
    return shared;
}

void readFigure(benchmark::State &state, const std::string &target)
{
    const ServerBackend backend = state.range(0) == 0 ? ServerBackend::Sqlite : ServerBackend::Postgres;
    state.SetLabel(backend == ServerBackend::Sqlite ? "sqlite" : "postgresql");
    auto found = fixtures().find(backend);
    if (found == fixtures().end())
        found = fixtures().emplace(backend, makeFixture(backend)).first;
    Fixture &shared = found->second;
    if (shared.token.empty()) {
        state.SkipWithError(shared.failure.toStdString().c_str());
        return;
    }
    bench::Client connection(shared.port, shared.server->caCertificatePath().toStdString(), shared.token);
    bench::readRepeatedly(state, connection, target);
}

std::string rangeQuery(int days)
{
    const QDate today = QDate::currentDate();
    return ("from=" + today.addDays(1 - days).toString(Qt::ISODate) + "&to=" + today.toString(Qt::ISODate))
        .toStdString();
}

void dashboardMonth(benchmark::State &state)
{
    readFigure(state, "/v1/dashboard");
}
BENCHMARK(dashboardMonth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void dashboardYear(benchmark::State &state)
{
    readFigure(state, "/v1/dashboard?" + rangeQuery(365));
}
BENCHMARK(dashboardYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void dashboardTenYears(benchmark::State &state)
{
    readFigure(state, "/v1/dashboard?" + rangeQuery(3660));
}
BENCHMARK(dashboardTenYears)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void portfolioSummary(benchmark::State &state)
{
    readFigure(state, "/v1/reports/portfolio");
}
BENCHMARK(portfolioSummary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void riskScoresPage(benchmark::State &state)
{
    readFigure(state, "/v1/risk-scores?limit=50&offset=0&q=");
}
BENCHMARK(riskScoresPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void documentsPage(benchmark::State &state)
{
    readFigure(state, "/v1/documents?limit=50&offset=0&q=");
}
BENCHMARK(documentsPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
