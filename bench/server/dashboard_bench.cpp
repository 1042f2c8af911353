#include "loan_rows.h"
#include "seeded_server.h"
#include "support/server_database.h"

#include <QCoreApplication>
#include <QDate>

#include <benchmark/benchmark.h>

using bench::ServerHarness;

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
        const int loans = bench::environmentCount("DASHBOARD_BENCH_LOANS", 3000);
        for (int i = 0; i < loans; ++i) {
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
        // The planner's statistics, as they stand after a day of normal use.
        if (tx.isPostgres())
            tx.exec(u"ANALYZE"_qs);
    });
}

bench::SeededServers &servers()
{
    static bench::SeededServers shared(testing_support::ServerHarnessOptions {Json::object(), false}, seed);
    return shared;
}

void readFigure(benchmark::State &state, const std::string &target)
{
    servers().read(state, target);
}

std::string rangeQuery(int days)
{
    const QDate today = QDate::currentDate();
    const QString query = u"from="_qs + today.addDays(1 - days).toString(Qt::ISODate) + u"&to="_qs
        + today.toString(Qt::ISODate);
    return query.toStdString();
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
    servers().clear();
    benchmark::Shutdown();
    return 0;
}
