#include "doc/frame/institution_document.h"
#include "doc/pdf_writer.h"
#include "features/settings/domain/default_settings.h"
#include "server/documents/loan_documents.h"
#include "server/documents/portfolio_reports.h"

#include <QDate>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

// The institution's real documents over its frame, from ledger-shaped
// records: a credit statement of a 360-instalment schedule (about 20 pages)
// and the portfolio report of 10 000 loans. Figures printed, never asserted.
namespace {

Json institution()
{
    Json settings = defaultSettings();
    settings["legalName"] = "Caixa Comunitária de Chókwè, Lda.";
    settings["nuit"] = "400123456";
    settings["license"] = "12/BM/2024";
    settings["watermarkDocuments"] = true;
    return settings;
}

Json loanRecord(int index)
{
    return {{"id", "l" + std::to_string(index)},
            {"code", "CRE-2026-" + std::to_string(100000 + index)},
            {"client_name", "Cliente de exemplo n.º " + std::to_string(index)},
            {"client_code", "CLI-" + std::to_string(index)},
            {"client_document", "110100" + std::to_string(index)},
            {"product_name", "Crédito ao negócio"},
            {"status", index % 7 == 0 ? "overdue" : "active"},
            {"amount_cents", 36000000 + index},
            {"principal_cents", 36000000 + index},
            {"balance_cents", 41000000 - index},
            {"outstanding_cents", 30000000},
            {"overdue_cents", index % 7 == 0 ? 120000 : 0},
            {"days_overdue", index % 7 == 0 ? 12 : 0},
            {"installment_cents", 125000},
            {"payment_frequency", "monthly"},
            {"rate_bps", 300},
            {"months", 360},
            {"purpose", "Comércio"},
            {"pep", false},
            {"disbursed_at", "2026-01-05T09:00:00Z"},
            {"maturity_date", "2056-01-05"}};
}

Json schedule(int rows)
{
    Json installments = Json::array();
    QDate due(2026, 2, 5);
    for (int number = 1; number <= rows; ++number, due = due.addMonths(1)) {
        const bool paid = number <= 24;
        installments.push_back({{"number", number},
                                {"due_date", due.toString(Qt::ISODate).toStdString()},
                                {"principal_cents", 100000},
                                {"interest_cents", 25000},
                                {"paid_cents", paid ? 125000 : 0},
                                {"remaining_cents", paid ? 0 : 125000},
                                {"status", paid ? "paid" : "pending"}});
    }
    return installments;
}

Json payments(int count)
{
    Json list = Json::array();
    for (int index = count; index >= 1; --index)
        list.push_back({{"code", "PAG-2026-" + std::to_string(index)},
                        {"created_at", "2026-03-05T10:00:00Z"},
                        {"amount_cents", 125000},
                        {"reversed", false},
                        {"allocation",
                         {{"principal_cents", 100000}, {"interest_cents", 25000}, {"late_interest_cents", 0}, {"penalty_cents", 0}}}});
    return list;
}

Json portfolio(int loans)
{
    Json list = Json::array();
    for (int index = 0; index < loans; ++index)
        list.push_back(loanRecord(index));
    return list;
}

void statementLayOut(benchmark::State &state)
{
    const auto frame = doc::InstitutionDocument::create(institution(), QDate(2026, 3, 5));
    const Json loan = loanRecord(1);
    const Json rows = schedule(int(state.range(0)));
    const Json paid = payments(24);
    size_t pages = 0;
    for (auto _ : state) {
        const doc::PageList list = doc::layOut(server::creditStatement(frame, loan, rows, paid));
        pages = list.pages.size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(statementLayOut)->Arg(360)->Unit(benchmark::kMillisecond);

void statementWrite(benchmark::State &state)
{
    const auto frame = doc::InstitutionDocument::create(institution(), QDate(2026, 3, 5));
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
BENCHMARK(statementWrite)->Arg(360)->Unit(benchmark::kMillisecond);

void portfolioPdf(benchmark::State &state)
{
    const auto frame = doc::InstitutionDocument::create(institution(), QDate(2026, 3, 5));
    const Json loans = portfolio(int(state.range(0)));
    server::PortfolioSummary summary;
    summary.clients = state.range(0);
    server::addLoanTotals(summary, loans);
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
BENCHMARK(portfolioPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void portfolioCsv(benchmark::State &state)
{
    const Json loans = portfolio(int(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = size_t(server::portfolioCsv(loans, server::PortfolioSummary{}).size());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(portfolioCsv)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
