/*
 * Builds a page of 100 JSON rows once, then times reading two numbers and a text from each row
 * through the optional-returning readers.
 */
#include "core/domain/json_reading.h"

#include <benchmark/benchmark.h>

// Reading a page of list rows the way the tables do, one property at a time.
static void readListPage(benchmark::State &state)
{
    Json page = Json::array();
    for (int row = 0; row < 100; ++row)
        page.push_back({{"id", "6f1c1a52-8d0e-4c4e-9f57-1d2b8b0f0c11"},
                        {"name", "Cliente"},
                        {"amount_cents", 1234567 + row},
                        {"term_months", "12"},
                        {"rate", 2.5}});
    for (auto _ : state) {
        qint64 total = 0;
        for (const Json &row : readObjects(page)) {
            total += readCents(row, "amount_cents").value_or(0);
            // The term is stored as the text "12", unlike the numeric amount, so this read covers
            // a whole number given as text.
            total += readWhole(row, "term_months").value_or(0);
            benchmark::DoNotOptimize(readText(row, "name"));
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(readListPage);

BENCHMARK_MAIN();
