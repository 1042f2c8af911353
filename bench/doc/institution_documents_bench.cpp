/*
 * Times the server's credit statement and portfolio report on generated records set in an
 * institution's frame. The statement is measured in two halves, layout and PDF writing, while the
 * portfolio PDF is measured as one piece and its CSV form separately. The benchmark argument sets
 * the number of schedule rows or loans. Records and frame are made before the loops, so their cost
 * stays out of the figures.
 */
#include "doc/frame/institution_document.h"
#include "doc/pdf_writer.h"
#include "institution_samples.h"
#include "server/documents/loan_documents.h"
#include "server/documents/portfolio_reports.h"
#include "bench/support/gui_bench_main.h"

#include <QDate>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

// The institution's real documents over its frame, from ledger-shaped
// records: a credit statement of a 360-instalment schedule (11 pages; 740
// instalments make 20)
// and the portfolio report of 10 000 loans. Figures printed, never asserted.
namespace {

using namespace institution_samples;

void statementLayOut(benchmark::State &state)
{
    const auto frame = doc::InstitutionDocument::create(institution(), QDate(2026, 3, 5));
    const Json loan = loanRecord(1);
    const Json rows = schedule(int(state.range(0)));
    // 24 payments go with the 24 rows schedule() marks as paid; change the two together.
    const Json paid = payments(24);
    size_t pages = 0;
    for (auto _ : state) {
        const doc::PageList list = doc::layOut(server::creditStatement(frame, loan, rows, paid));
        pages = list.pages.size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(statementLayOut)->Arg(360)->Arg(740)->Unit(benchmark::kMillisecond);

void statementWrite(benchmark::State &state)
{
    const auto frame = doc::InstitutionDocument::create(institution(), QDate(2026, 3, 5));
    // Composition and layout are finished here, leaving only the writing to the loop.
    const doc::PageList list =
        doc::layOut(server::creditStatement(frame, loanRecord(1), schedule(int(state.range(0))), payments(24)));
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = size_t(doc::writePdf(list).size());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pages"] = double(list.pages.size());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(statementWrite)->Arg(360)->Arg(740)->Unit(benchmark::kMillisecond);

void portfolioPdf(benchmark::State &state)
{
    const auto frame = doc::InstitutionDocument::create(institution(), QDate(2026, 3, 5));
    const Json loans = portfolio(int(state.range(0)));
    server::PortfolioSummary summary;
    // Counts one client per loan, as loanRecord() gives each index its own client.
    summary.clients = state.range(0);
    for (const Json &loan : loans) {
        // For 10000 loans the balances add up to 409950005000 cents, more than 32 bits hold. The
        // overdue total is 1429 loans of 120000 cents, 171480000. A record without the key adds
        // zero.
        summary.outstandingCents += loan.value("balance_cents", qint64(0));
        summary.overdueCents += loan.value("overdue_cents", qint64(0));
    }
    size_t pages = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        const doc::PageList list = doc::layOut(server::portfolioPdf(frame, loans, summary));
        pages = list.pages.size();
        bytes = size_t(doc::writePdf(list).size());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pages"] = double(pages);
    state.counters["bytes"] = double(bytes);
}
// Three passes are fixed here in place of the library's own choice of count, which bounds the time
// spent on this large report.
BENCHMARK(portfolioPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void portfolioCsv(benchmark::State &state)
{
    const Json loans = portfolio(int(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        // Gets a default summary, so no totals are added up beforehand as they are for the PDF.
        bytes = size_t(server::portfolioCsv(loans, server::PortfolioSummary{}).size());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(portfolioCsv)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench_support::runGuiBenchmarks<QGuiApplication>(argc, argv);
}
