/*
 * Times one page of the requests list per iteration, in four variants that differ only in the
 * query string. Each benchmark hands its target to readList, and the SeededServers object behind
 * servers() picks the server from the benchmark's argument. The first read for a database starts
 * that server and runs seed on it; later benchmarks reuse the same rows. Seeding opens the
 * server's database directly, so it needs the location the server itself uses. main drops the
 * servers before the Qt application object goes away.
 */
#include "seeded_server.h"

#include "server/storage/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <benchmark/benchmark.h>


using bench::ServerHarness;

// GET "/requests" of an institution with 10 000 requests, read through one
// keep-alive TLS connection to a real orbalend-server: the stage pages'
// first page (100 rows, open work first), the generic list's page and a
// search. The rows are written straight into the server's database before
// the first read (the same rows POST "/requests" stores). SQLite always;
// PostgreSQL too when ORBALEND_TEST_POSTGRES_URL is set.
namespace {

constexpr int kRequests = 10000;
// Eight first names times ten surnames give 80 pairs, so each pair is shared by ten clients; the
// index at the end of a name keeps the names distinct.
constexpr int kClients = 800;

// Takes a non-empty "database" string in the server's data/server.json as a PostgreSQL URL. A
// missing file, a missing or empty entry, or an entry of another type leads to the SQLite file in
// the same data folder.
server::DatabaseLocation locationOf(const ServerHarness &harness)
{
    QFile config(QDir(harness.dataFolder()).filePath(QStringLiteral("data/server.json")));
    if (config.open(QIODevice::ReadOnly)) {
        // With exceptions switched off, malformed JSON gives a discarded value; is_object() is
        // false for it, so it ends in the SQLite branch instead of throwing.
        const Json settings = Json::parse(config.readAll().toStdString(), nullptr, false);
        if (settings.is_object() && settings.contains("database") && settings["database"].is_string()
            && !settings["database"].get<std::string>().empty())
            return server::DatabaseLocation::fromPostgresUrl(QString::fromStdString(settings["database"].get<std::string>()));
    }
    return server::DatabaseLocation::sqlite(QDir(harness.dataFolder()).filePath(QStringLiteral("data/orbalend.db")));
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Three products, 800 clients and 10 000 requests across every stage (about
// a third still open), changed over the last year.
void seed(const ServerHarness &harness, const QString &organizationId, const QString &userId)
{
    server::Database database(locationOf(harness));
    // Products and clients go in first because the request rows are built from the ids gathered in
    // those two lists.
    database.write([&](server::Transaction &tx) {
        const QString now = QStringLiteral("2026-12-01T08:00:00.000Z");
        QStringList products;
        for (const char *name : {"Crédito Mensal", "Crédito Negócio", "Crédito Rápido"}) {
            const QString id = newId();
            products << id;
            tx.exec(QStringLiteral("INSERT INTO products (id, organization_id, code, name, status, rate_period, "
                                   "interest_method, payment_frequency, term_unit, min_amount_cents, max_amount_cents, "
                                   "min_months, max_months, created_at, updated_at) VALUES (?, ?, ?, ?, 'active', "
                                   "'annual', 'declining_balance', 'monthly', 'months', 100000, 100000000, 1, 36, ?, ?)"),
                    {id, organizationId, QString(QStringLiteral("PRD-") + id.left(6)), QString::fromUtf8(name), now, now});
        }
        const QStringList first{QStringLiteral("Amélia"), QStringLiteral("Bento"), QStringLiteral("Célia"),
                                QStringLiteral("Dércio"), QStringLiteral("Ester"), QStringLiteral("Fátima"),
                                QStringLiteral("Gervásio"), QStringLiteral("Helena")};
        const QStringList last{QStringLiteral("Cossa"), QStringLiteral("Mabunda"), QStringLiteral("Langa"),
                               QStringLiteral("Muianga"), QStringLiteral("Chissano"), QStringLiteral("Nhantumbo"),
                               QStringLiteral("Macuácua"), QStringLiteral("Sitoe"), QStringLiteral("Tembe"),
                               QStringLiteral("Zimba")};
        QStringList clients;
        for (int i = 0; i < kClients; ++i) {
            const QString id = newId();
            clients << id;
            tx.exec(QStringLiteral("INSERT INTO clients (id, organization_id, code, name, registration_date, created_at, "
                                   "updated_at) VALUES (?, ?, ?, ?, '2026-01-01', ?, ?)"),
                    {id, organizationId, QStringLiteral("CLI-2025-%1").arg(i + 1, 6, 10, QLatin1Char('0')),
                     QString(first[i % first.size()] + u' ' + last[(i / first.size()) % last.size()] + u' ' + QString::number(i)),
                     now, now});
        }
        // Twelve slots, walked in steps of 7. As 7 and 12 share no factor, twelve requests in a
        // row use each slot once: i = 0, 1, 2, 3 gives slots 0, 7, 2, 9, so documentation,
        // disbursed, committee, rejected. Four slots are disbursed, so about a third of the rows
        // are.
        const QStringList stages{QStringLiteral("documentation"), QStringLiteral("analysis"),
                                 QStringLiteral("committee"), QStringLiteral("approved"),
                                 QStringLiteral("rejected"), QStringLiteral("archived"),
                                 QStringLiteral("disbursed"), QStringLiteral("disbursed"),
                                 QStringLiteral("disbursed"), QStringLiteral("rejected"),
                                 QStringLiteral("archived"), QStringLiteral("disbursed")};
        const QDateTime base(QDate(2025, 12, 1), QTime(8, 0), Qt::UTC);
        for (int i = 0; i < kRequests; ++i) {
            // One request every 3131 seconds: the last, i = 9999, falls 31,306,869 seconds after
            // the base, about 362 days, so still before the fixed date given to products and
            // clients.
            const QString at = base.addSecs(qint64(i) * 3131).toString(Qt::ISODateWithMs);
            tx.exec(QStringLiteral("INSERT INTO requests (id, organization_id, code, stage, client_id, product_id, "
                                   "amount_cents, months, term_unit, reason, created_by, created_by_name, created_at, "
                                   "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, 12, 'months', ?, ?, 'Gestor de Teste', ?, ?)"),
                    {newId(), organizationId, QStringLiteral("PED-2025-%1").arg(i + 1, 6, 10, QLatin1Char('0')),
                     stages[(i * 7) % stages.size()], clients[i % clients.size()], products[i % products.size()],
                     qint64(100000 + (i % 97) * 25000), QStringLiteral("Processo avançado pela operação"), userId,
                     at, at});
        }
    });
}

bench::SeededServers &servers()
{
    static bench::SeededServers shared(testing_support::ServerHarnessOptions {}, seed);
    return shared;
}

void readList(benchmark::State &state, const std::string &target)
{
    servers().read(state, target);
}

void stagePagesFirstPage(benchmark::State &state)
{
    readList(state, "/v1/requests?limit=100&offset=0");
}
BENCHMARK(stagePagesFirstPage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void genericListFirstPage(benchmark::State &state)
{
    readList(state, "/v1/requests?limit=50&offset=0");
}
BENCHMARK(genericListFirstPage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void newestFirstBySort(benchmark::State &state)
{
    readList(state, "/v1/requests?limit=50&offset=0&sort=created_at&direction=desc");
}
BENCHMARK(newestFirstBySort)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The search term has no accents, while the surname is stored as "Macuácua". Clients 48 to 55 of
// every 80 carry it, 80 of the 800, and they own 1,000 of the 10,000 requests.
void searchByClientName(benchmark::State &state)
{
    readList(state, "/v1/requests?limit=50&offset=0&q=macuacua");
}
BENCHMARK(searchByClientName)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The shared object is a function static and would outlive main, so its servers are ended
    // here, while the application object still exists.
    servers().clear();
    benchmark::Shutdown();
    return 0;
}
