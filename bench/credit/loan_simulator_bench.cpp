#include "features/credit/domain/loan_simulator.h"

#include <benchmark/benchmark.h>

namespace {

SimulationProduct thirtyYearProduct(const char *method)
{
    Json record = Json::object();
    record["annual_rate_bps"] = 1850;
    record["interest_method"] = method;
    record["min_months"] = 1;
    record["max_months"] = 360;
    return SimulationProduct::fromJson(record);
}

void simulateSchedule(benchmark::State &state, const char *method)
{
    const LoanSimulator simulator{thirtyYearProduct(method), 2500000.0, 360, QDateTime(QDate(2026, 1, 31), QTime(9, 0))};
    for (auto _ : state) {
        const LoanSimulation simulation = simulator.simulate();
        benchmark::DoNotOptimize(simulation.totalInterest);
    }
    state.SetItemsProcessed(state.iterations() * 360);
    state.SetLabel("360 rows");
}

} // namespace

// Each row's due date is a local time, so the figures follow the C library's
// time-zone look-ups: run with TZ set (TZ=Africa/Maputo, as the tests run);
// without it glibc checks /etc/localtime at every conversion.

// The simulator panel redraws on every keystroke: one 30-year monthly
// schedule on the declining balance, the longest a product usually allows.
static void decliningBalance360(benchmark::State &state) { simulateSchedule(state, "declining_balance"); }
BENCHMARK(decliningBalance360);

// The same term, flat: no power function, the same due-date arithmetic.
static void flat360(benchmark::State &state) { simulateSchedule(state, "flat"); }
BENCHMARK(flat360);

BENCHMARK_MAIN();
