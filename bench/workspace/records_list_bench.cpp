/*
 * Times one path in slices: a page of 50 businesses is read, decoded into rows, handed to the
 * host, synced into the list and grabbed as a picture. The benchmarks share one Workspace, built
 * on first use with its own server, institution and seed records, and they start with a readiness
 * check that skips them with an error. Setup and that check stay outside the timed loops. The
 * workspace holds a widget, so it has to be created after the QApplication and released before it.
 */
#include "core/api/device_operational_store.h"
#include "core/api/http_transport.h"
#include "core/api/reliable_repository.h"
#include "core/domain/clock.h"
#include "core/domain/json_reading.h"
#include "core/storage/memory_key_value_store.h"
#include "features/workspace/presentation/actions/credit_actions.h"
#include "features/workspace/presentation/records/records_list.h"
#include "support/await.h"
#include "support/fixed_token_session.h"
#include "support/scripted_dialog_service.h"
#include "support/scripted_workspace_host.h"
#include "support/server_harness.h"
#include "bench/support/gui_bench_main.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPixmap>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <memory>

// Figures of a generic list page of 50 businesses: from the read on loopback
// HTTPS against orbalend-server to the table painted, and the part of it
// that is ours alone (rows in hand to painted table). Nothing asserted.

namespace {

using testing_support::ScriptedWorkspaceHost;

// Members are destroyed in reverse order, so each object goes before those it was built on: list,
// credit, host, then repository, transport, session and store. Keep that order when adding one.
// The pointers stay null until the server is up, because the session needs the token that
// registration returns.
struct Workspace
{
    testing_support::ServerHarness server;
    testing_support::Institution institution;
    MemoryKeyValueStore preferences;
    std::unique_ptr<DeviceOperationalStore> store;
    SystemClock clock;
    std::unique_ptr<testing_support::FixedTokenSession> session;
    std::unique_ptr<HttpTransport> transport;
    std::unique_ptr<ReliableRepository> repository;
    testing_support::ScriptedDialogService dialogs;
    std::unique_ptr<ScriptedWorkspaceHost> host;
    std::unique_ptr<CreditActions> credit;
    std::unique_ptr<RecordsList> list;
    int seeded = 0;

    Workspace()
    {
        // Leaves the pointers null and seeded at 0, which ready() reports as false.
        if (!server.isReady())
            return;
        institution = server.registerInstitution(QStringLiteral("Instituição de Medida"));
        for (int number = 1; number <= 50; ++number) {
            const Json body = {{"legalName", "Medida " + std::to_string(number) + " Lda"},
                               {"tradingName", "Medida"},
                               {"registrationNumber", "100200"},
                               {"taxNumber", "400123456"},
                               {"phone", "841234567"},
                               {"address", "Av. 24 de Julho, Maputo"},
                               {"activity", "Comércio"},
                               {"representative", "Ana Macuácua"}};
            const auto reply = server.api("POST", QStringLiteral("/businesses"), institution.accessToken, body,
                                          testing_support::ServerHarness::newUuid());
            // Adds 1 or 0 per reply, so a single refused record leaves 49 and ready() stays false.
            seeded += reply.status == 201 || reply.status == 200;
        }
        store = std::make_unique<DeviceOperationalStore>(preferences);
        session = std::make_unique<testing_support::FixedTokenSession>(institution.userId, institution.accessToken);
        transport = std::make_unique<HttpTransport>(server.baseUrl().toString(), *session,
                                                    HttpTransportOptions{std::chrono::seconds(25), {},
                                                                         server.sslConfiguration()});
        // The user callback captures this and reads session when it is called, so the Workspace
        // must stay at one address and session must outlive the repository.
        repository = std::make_unique<ReliableRepository>(
            [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); }, QStringLiteral("bench"), *transport,
            *store, [this] { return session->currentUserId(); }, clock);
        host = std::make_unique<ScriptedWorkspaceHost>(*repository, dialogs);
        host->setRoute(QStringLiteral("businesses"));
        credit = std::make_unique<CreditActions>(*host);
        list = std::make_unique<RecordsList>(*host, *credit, RowActionHooks{});
        // The list is not shown, so this size decides how much area grab() paints.
        list->resize(1280, 900);
    }

    // Also runs after a failed start, when transport is still null.
    ~Workspace()
    {
        list.reset();
        if (transport)
            transport->close();
    }

    bool ready() const { return repository && seeded == 50; }

    // Rows in hand to the table's model and row menus, not yet painted.
    void sync(std::vector<Json> rows)
    {
        // The list's sync takes no rows; they reach it through the host, so they must be set
        // first.
        host->setRows(std::move(rows));
        list->sync(0, false);
    }

    // Rows in hand to a painted table.
    void show(std::vector<Json> rows)
    {
        sync(std::move(rows));
        // grab() renders into a pixmap at once, without a visible window or a turn of the event
        // loop, so the painting falls inside the timed iteration.
        benchmark::DoNotOptimize(list->grab());
    }
};

std::unique_ptr<Workspace> g_workspace;

// A workspace that failed to start is kept too, so later benchmarks skip instead of trying again.
Workspace &workspace()
{
    if (!g_workspace)
        g_workspace = std::make_unique<Workspace>();
    return *g_workspace;
}

// True means the error is already set on the state and the caller must return before its loop.
bool skipWithoutServer(benchmark::State &state)
{
    if (workspace().ready())
        return false;
    state.SkipWithError("orbalend-server did not start or refused the seed rows (is ORBALEND_SERVER_BINARY set?)");
    return true;
}

// The limit equals the number of seeded records, so one page from offset 0 can hold them all.
const QString kPage = QStringLiteral("/businesses?limit=50&offset=0&q=&sort=created_at&direction=desc");

// One live read of the page; none (and the benchmark stopped) on a failure.
std::optional<std::vector<Json>> readPage(benchmark::State &state, Workspace &bench)
{
    auto page = testing_support::await(bench.repository->get(kPage));
    if (!page.ok()) {
        state.SkipWithError(qPrintable(page.errorText()));
        return std::nullopt;
    }
    // Decoding the reply into rows counts as part of the read wherever this is called inside a
    // timed loop.
    return readObjects(*page.value);
}

// The read of one page on loopback to the 50 rows painted.
void readToPaintedTable(benchmark::State &state)
{
    if (skipWithoutServer(state))
        return;
    Workspace &bench = workspace();
    for (auto _ : state) {
        std::optional<std::vector<Json>> rows = readPage(state, bench);
        if (!rows)
            break;
        // Moving the rows keeps a copy out of the timing.
        bench.show(std::move(*rows));
    }
    // Counts the host's rows, since the local ones were moved away.
    state.SetLabel(std::to_string(bench.host->rows().size()) + " rows");
}
BENCHMARK(readToPaintedTable)->Unit(benchmark::kMillisecond);

// Shows the page, read once beforehand, in every iteration: painted or not.
void showReadPage(benchmark::State &state, bool painted)
{
    if (skipWithoutServer(state))
        return;
    Workspace &bench = workspace();
    const std::optional<std::vector<Json>> rows = readPage(state, bench);
    if (!rows)
        return;
    // Both calls take the rows by value, so each iteration includes a copy of the vector; the page
    // must survive for the next one.
    for (auto _ : state) {
        if (painted)
            bench.show(*rows);
        else
            bench.sync(*rows);
    }
    state.SetLabel(std::to_string(rows->size()) + " rows");
}

// The same page already read: columns, row menus and painting only.
void rowsToPaintedTable(benchmark::State &state)
{
    showReadPage(state, true);
}
BENCHMARK(rowsToPaintedTable)->Unit(benchmark::kMillisecond);

// The share of columns, cell texts and row menus, without painting.
void rowsToTableUnpainted(benchmark::State &state)
{
    showReadPage(state, false);
}
// Subtracting this figure from rowsToPaintedTable gives roughly the cost of painting, as the copy
// and the sync are common to both.
BENCHMARK(rowsToTableUnpainted)->Unit(benchmark::kMillisecond);

// The read alone, for the share of the network and the server.
void readOnly(benchmark::State &state)
{
    if (skipWithoutServer(state))
        return;
    Workspace &bench = workspace();
    for (auto _ : state) {
        std::optional<std::vector<Json>> rows = readPage(state, bench);
        if (!rows)
            break;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(readOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform when constructed.
    bench_support::preferOffscreenPlatform();
    QApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("orbalend.api.info=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Left to static destruction, the list widget would outlive the QApplication, which ends with
    // main.
    g_workspace.reset();
    return 0;
}
