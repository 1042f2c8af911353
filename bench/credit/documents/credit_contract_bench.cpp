/*
 * Times a credit contract in stages: layout alone, PDF writing alone, and the whole way from
 * records to bytes, the last also for the debt confession. The sample records come from
 * contract_sample, and the benchmark argument is the number of instalments in the plan. What is
 * prepared before a loop stays out of its figure, so moving a line across the loop's start changes
 * what is measured. Page and byte counts are reported as counters beside the times.
 */
#include "sample_contract.h"

#include "doc/pdf_writer.h"
#include "features/credit/documents/credit_contract_pdf.h"
#include "features/credit/documents/debt_confession_pdf.h"
#include "bench/support/gui_bench_main.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// Blocks composed and paginated: the page list, before any painting.
void layOutContract(benchmark::State &state)
{
    // Records are made once; composing the document from them is timed together with its layout.
    const ClientContractDocuments parts = contract_sample::parts();
    const int count = int(state.range(0));
    const std::vector<Json> plan = contract_sample::plan(count);
    const std::optional<Json> loan = contract_sample::loan(count);
    size_t pages = 0;
    for (auto _ : state) {
        const doc::PageList list = doc::layOut(credit_contract_pdf::creditContractDocument(parts, plan, loan));
        pages = list.pages.size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = double(pages);
}
// One year and thirty years of monthly instalments, to show how layout grows with the plan.
BENCHMARK(layOutContract)->Arg(12)->Arg(360)->Unit(benchmark::kMillisecond);

// Painting a laid-out contract into PDF bytes.
void writeContract(benchmark::State &state)
{
    const int count = int(state.range(0));
    // Laid out once before the loop, so the figure holds writePdf() alone.
    const doc::PageList list = doc::layOut(credit_contract_pdf::creditContractDocument(
        contract_sample::parts(), contract_sample::plan(count), contract_sample::loan(count)));
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = size_t(doc::writePdf(list).size());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pages"] = double(list.pages.size());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(writeContract)->Arg(360)->Unit(benchmark::kMillisecond);

// The whole road from the records: frame, blocks, layout and PDF bytes.
void composeAndWriteContract(benchmark::State &state)
{
    const int count = int(state.range(0));
    const std::vector<Json> plan = contract_sample::plan(count);
    const std::optional<Json> loan = contract_sample::loan(count);
    size_t bytes = 0;
    for (auto _ : state) {
        // parts() is called inside the loop, so building the settings, the frame and the client
        // counts in the time, while plan and loan do not.
        bytes = size_t(credit_contract_pdf::creditContract(contract_sample::parts(), plan, loan).size());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(composeAndWriteContract)->Arg(360)->Unit(benchmark::kMillisecond);

void composeAndWriteDebtConfession(benchmark::State &state)
{
    const int count = int(state.range(0));
    const std::vector<Json> plan = contract_sample::plan(count);
    const std::optional<Json> loan = contract_sample::loan(count);
    size_t bytes = 0;
    for (auto _ : state) {
        // As in composeAndWriteContract(), parts() is rebuilt at each pass, which keeps the two
        // figures comparable.
        bytes = size_t(debt_confession_pdf::debtConfession(contract_sample::parts(), plan, loan).size());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(composeAndWriteDebtConfession)->Arg(360)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench_support::runGuiBenchmarks<QGuiApplication>(argc, argv);
}
