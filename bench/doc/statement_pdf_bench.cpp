/*
 * Times a statement's way to PDF in separate stages and as a whole, so that a change in the total
 * can be traced to layout or to writing. What a figure does not measure is prepared before its
 * loop, and counters show the page or byte count beside the time.
 */
#include "sample_statement.h"

#include "doc/pdf_writer.h"
#include "bench/support/gui_bench_main.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// Measuring and paginating only: the page list, before any painting.
void layOutStatement(benchmark::State &state)
{
    // Built once before the loop, so making the blocks stays out of the time.
    const doc::Document document = doc_sample::statement(int(state.range(0)));
    size_t pages = 0;
    for (auto _ : state) {
        const doc::PageList list = doc::layOut(document);
        pages = list.pages.size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(layOutStatement)->Arg(360)->Unit(benchmark::kMillisecond);

// Painting a laid-out statement into PDF bytes.
void writeStatement(benchmark::State &state)
{
    // Building and layout both end here; each pass then writes the same page list.
    const doc::PageList list = doc::layOut(doc_sample::statement(int(state.range(0))));
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = size_t(doc::writePdf(list).size());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pages"] = double(list.pages.size());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(writeStatement)->Arg(360)->Unit(benchmark::kMillisecond);

// The whole road: blocks built, laid out and written.
void buildLayOutAndWrite(benchmark::State &state)
{
    size_t pages = 0;
    for (auto _ : state) {
        // The statement is built inside the pass, so its construction counts too.
        const doc::PageList list = doc::layOut(doc_sample::statement(int(state.range(0))));
        pages = list.pages.size();
        benchmark::DoNotOptimize(doc::writePdf(list));
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(buildLayOutAndWrite)->Arg(360)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench_support::runGuiBenchmarks<QGuiApplication>(argc, argv);
}
