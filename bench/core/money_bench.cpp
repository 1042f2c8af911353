#include "core/domain/money.h"

#include <QStringList>
#include <benchmark/benchmark.h>

// Typed amounts the way forms receive them: grouped, with decimals, blanks.
static void parseTypedAmounts(benchmark::State &state)
{
    const QStringList texts = {QStringLiteral("1.234,56"), QStringLiteral("1500"), QStringLiteral("12.345.678,90"),
                               QStringLiteral(" 2 500 "), QStringLiteral("0,05"), QStringLiteral("1.5")};
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString &text : texts)
            total += Money::parse(text).cents();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(parseTypedAmounts);

// A page of table cells: every row shows one or two amounts.
static void displayAmounts(benchmark::State &state)
{
    for (auto _ : state) {
        for (qint64 cents = -50; cents < 950; ++cents)
            benchmark::DoNotOptimize(Money(cents * 123457).toString());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(displayAmounts);

// Free-form numbers of settings and simulator fields.
static void readFreeFormValues(benchmark::State &state)
{
    const QStringList texts = {QStringLiteral("1.234,56"), QStringLiteral("-2,5"), QStringLiteral("1e3"),
                               QStringLiteral("abc"), QStringLiteral("100000000")};
    for (auto _ : state) {
        double total = 0;
        for (const QString &text : texts)
            total += moneyValue(text).value_or(0);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(readFreeFormValues);

BENCHMARK_MAIN();
