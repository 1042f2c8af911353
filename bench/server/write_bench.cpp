/*
 * Measures how many steps per second several threads complete in a fixed time, and prints the
 * rates. perSecond is the shared engine: each figure gives it a setup that builds one step per
 * thread, either an HTTPS request, a write on the storage layer or a raw insert. sqliteFigures and
 * postgresFigures run their figures one after another, with servers and databases held in inner
 * blocks so that one has ended before the next kind of work begins. main picks which of the two
 * run.
 */
#include "server/api/audit_trail.h"
#include "server/api/operation_store.h"
#include "server/api/record_codes.h"
#include "server/auth/auth_migration.h"
#include "server/storage/core_migrations.h"
#include "server/storage/database.h"
#include "server/storage/postgres_connection.h"
#include "server/storage/utc_time.h"
#include "bench_environment.h"
#include "https_client.h"
#include "raw_inserts.h"
#include "support/server_harness.h"

#include <QUuid>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using testing_support::ServerBackend;
using testing_support::ServerHarness;
using testing_support::ServerHarnessOptions;
using Clock = std::chrono::steady_clock;

// Durable write throughput, figures printed, never asserted:
//   SQLite:     keyed writes (POST /v1/businesses, a new Idempotency-Key each,
//               over TLS keep-alive) against raw one-row transactions with
//               synchronous=FULL on the same disk, measured in the same run;
//   PostgreSQL: keyed writes at 8 clients against a plain one-row INSERT
//               (autocommit) at 8 clients on the same cluster
//               (ORBALEND_TEST_POSTGRES_URL; skipped without it).
// Beside each, the same keyed write done in process on the storage layer
// (the statements of POST /v1/businesses: claim the key, insert, read back,
// take the code with the audit row and record the outcome at COMMIT, one
// transaction), which shows what storage allows without the HTTP side.
// The PostgreSQL floor means durable writes only on a cluster that keeps
// every commit on disk (scripts/test-postgres.sh: `start_test_postgres
// durable`); the cluster's settings are printed beside the figures.
// Environment: WRITE_BENCH_SECONDS (default 5), WRITE_BENCH_SQLITE_CLIENTS
// (default 32), WRITE_BENCH_POSTGRES_CLIENTS (default 8), WRITE_BENCH_ONLY ("sqlite" or "postgresql": one database).
namespace {

// Read while the program initialises, before main; it applies to each figure separately, so a full
// run takes several times this long.
const std::chrono::seconds kDuration{bench::environmentNumber("WRITE_BENCH_SECONDS", 5)};

// Runs `step` on `threads` threads until the duration is over; answers
// completed steps per second (a step answering false stops its thread).
template<typename Setup>
double perSecond(int threads, Setup setup)
{
    std::atomic<long long> done{0};
    std::atomic<long long> failed{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            // Setup runs on the worker's own thread before it waits for go, so each thread gets a
            // step of its own. t is captured by copy because the loop goes on changing it.
            auto step = setup(t);
            while (!go)
                std::this_thread::yield();
            // Each worker sets its own end once past the gate, so one whose setup finished late
            // still works for the full duration.
            const auto end = Clock::now() + kDuration;
            while (Clock::now() < end) {
                // The clock is checked between steps, so a step begun before the end is completed
                // and counted. A failed step ends this worker for good, while the others go on and
                // its earlier steps stay in the total.
                if (!step()) {
                    ++failed;
                    return;
                }
                ++done;
            }
        });
    }
    const auto start = Clock::now();
    go = true;
    for (std::thread &worker : workers)
        worker.join();
    // Divides by the time really taken, since the last steps can run past the deadline: 10,000
    // steps in 5.02 s give about 1,992 per second, not 2,000.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (failed)
        std::printf("  (%lld threads stopped on a failure)\n", failed.load());
    return double(done) / seconds;
}

const std::string kBusiness = R"({"legalName":"Bench Lda","tradingName":"Bench","registrationNumber":"1",)"
                              R"("taxNumber":"400123456","phone":"841234567","address":"Maputo",)"
                              R"("activity":"Comércio","representative":"Ana"})";

// Shared ownership lets the step keep the connection alive after the setup that made it has
// returned.
std::shared_ptr<bench::Client> clientOf(ServerHarness &server, const std::string &token)
{
    return std::make_shared<bench::Client>(server.rootUrl().port(), server.caCertificatePath().toStdString(), token);
}

// The same clients reading one record's page: what the HTTP side, the token
// check and one read transaction cost without any write.
double pageReads(ServerHarness &server, const std::string &token, int clients)
{
    // Capturing server and token by reference works because perSecond joins its threads before it
    // returns.
    return perSecond(clients, [&](int) {
        auto connection = clientOf(server, token);
        return [connection] {
            const auto result = connection->send(boost::beast::http::verb::get, "/v1/businesses?limit=1");
            return result && result->status == 200;
        };
    });
}

double keyedWrites(ServerHarness &server, const std::string &token, int clients)
{
    return perSecond(clients, [&](int) {
        auto connection = clientOf(server, token);
        return [connection] {
            const bench::Client::Headers headers{{"Idempotency-Key", ServerHarness::newUuid().toStdString()}};
            const auto result = connection->send(boost::beast::http::verb::post, "/v1/businesses", headers, kBusiness);
            return result && result->status == 201;
        };
    });
}

double rawSqliteCommits(const QString &file, int threads)
{
    bench::RawSqliteInserter(file.toStdString());   // the table, before the threads race to make it
    return perSecond(threads, [&](int) {
        // Each thread has its own connection to the one file, so they compete for SQLite's single
        // write lock. The inserter's busy timeout makes a thread wait for the lock, up to 10
        // seconds, before BEGIN IMMEDIATE fails.
        auto inserter = std::make_shared<bench::RawSqliteInserter>(file.toStdString());
        return [inserter] { return inserter->insertOne(); };
    });
}

double plainPostgresInserts(const std::string &url, int clients)
{
    // Creates the table before the clients start and closes the connection at once. The braces
    // matter: with parentheses the line would declare a variable named url instead of making an
    // inserter.
    bench::RawPostgresInserter{url};
    return perSecond(clients, [&](int) {
        auto inserter = std::make_shared<bench::RawPostgresInserter>(url);
        return [inserter] { return inserter->insertOne(); };
    });
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Migrates the database, adds one organization and then repeats the keyed write on the given
// number of threads through the one Database object. The user is just an id here; no row is
// inserted for it.
double storageKeyedWrites(server::Database &db, int threads)
{
    using namespace server;
    std::vector<Migration> migrations = auth::authMigrations();
    for (Migration &migration : coreMigrations())
        migrations.push_back(std::move(migration));
    db.migrate(std::move(migrations));
    const QString organization = newId();
    db.write([&](Transaction &tx) {
        tx.exec(QStringLiteral("INSERT INTO organizations (id, name, slug, created_at, updated_at) VALUES (?, ?, ?, ?, ?)"),
                {organization, QStringLiteral("Bench"), organization, utcNowText(), utcNowText()});
    });
    const QString user = newId();
    return perSecond(threads, [&](int) {
        // The step may refer to db, organization and user, which live until perSecond returns. It
        // must not refer to locals of the setup, which are gone before the first step runs.
        return [&] {
            const QString key = newId();
            db.write([&](Transaction &tx) {
                tx.allowLateTexts();
                // Each write brings a new key, so a refused claim is unexpected; the throw keeps
                // the transaction from going on to the insert.
                if (!OperationStore::claim(tx, user, key, QStringLiteral("POST /v1/businesses x")))
                    throw std::runtime_error("the key was taken");
                const Json answer = tx.inSavepoint([&](Transaction &effect) {
                    const QString id = newId();
                    const QString now = utcNowText();
                    // The code column first holds the row's own id, a value already unique, until
                    // assignRecordCodeAtCommit gives the real code.
                    effect.exec(QStringLiteral("INSERT INTO businesses (id, organization_id, created_at, updated_at, "
                                               "version, code, legal_name, trading_name, registration_number, "
                                               "tax_number, phone, address, activity, representative) VALUES (?, ?, ?, "
                                               "?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                {id, organization, now, now, id, QStringLiteral("Bench Lda"), QStringLiteral("Bench"),
                                 QStringLiteral("1"), QStringLiteral("400123456"), QStringLiteral("841234567"),
                                 QStringLiteral("Maputo"), QStringLiteral("Comércio"), QStringLiteral("Ana")});
                    // The result is not used; the read is here because its cost belongs to the
                    // write being measured.
                    effect.one(QStringLiteral("SELECT id, code, legal_name, created_at, version FROM businesses WHERE "
                                              "organization_id = ? AND (deleted_at IS NULL) AND id = ?"),
                               {organization, id});
                    Json answer = Json::object();
                    answer["code"] = assignRecordCodeAtCommit(
                                         effect, QStringLiteral("businesses"), id, organization, QStringLiteral("EMP"),
                                         QDate(2026, 12, 18),
                                         AuditEntry{organization, QStringLiteral("create"), user, QStringLiteral("Ana"),
                                                    id, QString(), Json::object(), QString()})
                                         .toStdString();
                    return answer;
                }, Transaction::SavepointEnd::LeftForCommit);
                // Uses the same user and key as the claim, in the same transaction, so the outcome
                // is stored together with the business it describes.
                OperationStore::recordOutcome(tx, user, key, OperationState::Confirmed, 201, answer);
            });
            return true;
        };
    });
}

// "fsync=on, synchronous_commit=on": whether the cluster's commits reach the disk.
std::string clusterDurability()
{
    const auto conn = std::shared_ptr<PGconn>(
        PQconnectdb(qEnvironmentVariable("ORBALEND_TEST_POSTGRES_URL").toStdString().c_str()), PQfinish);
    std::string text;
    for (const char *setting : {"fsync", "synchronous_commit"}) {
        PGresult *result = PQexec(conn.get(), ("SHOW " + std::string(setting)).c_str());
        // value points into result, so the text must be built before PQclear. A failed query or
        // connection shows as "?".
        const char *value = PQresultStatus(result) == PGRES_TUPLES_OK ? PQgetvalue(result, 0, 0) : "?";
        text += (text.empty() ? "" : ", ") + std::string(setting) + "=" + value;
        PQclear(result);
    }
    return text;
}

// Hands back the harness even when the server did not start, after printing the reason; callers
// must check isReady() before using it.
std::unique_ptr<ServerHarness> startServer(ServerBackend backend, int workers)
{
    ServerHarnessOptions options;
    options.configuration["workerThreads"] = workers;
    options.testFaults = false;
    auto server = std::make_unique<ServerHarness>(backend, options);
    if (!server->isReady())
        std::printf("the server did not start: %s\n", qPrintable(server->failure()));
    return server;
}

void sqliteFigures()
{
    const int clients = bench::environmentNumber("WRITE_BENCH_SQLITE_CLIENTS", 32);
    std::printf("SQLite (WAL, synchronous=FULL), %lld s each\n", qint64(kDuration.count()));
    {
        // The block ends the server before the in-process figure starts, so the two do not compete
        // for the disk.
        auto server = startServer(ServerBackend::Sqlite, clients);
        if (server->isReady()) {
            const std::string token = server->signInAs(QStringLiteral("manager")).toStdString();
            const double rate = keyedWrites(*server, token, clients);
            std::printf("  keyed writes, %d clients:             %8.0f /s\n", clients, rate);
            // The reads come after the writes, so the one-record page has a record to return.
            std::printf("  (reads of a one-record page, same clients: %.0f /s)\n", pageReads(*server, token, clients));
        }
    }
    // The raw file sits where the server's data did (the harness's temporary folder).
    QTemporaryDir folder;
    {
        server::Database db(server::DatabaseLocation::sqlite(folder.filePath(QStringLiteral("storage.db"))));
        const double rate = storageKeyedWrites(db, clients);
        std::printf("  keyed writes in process, %d threads:  %8.0f /s  (%lld commit groups)\n", clients, rate,
                    db.commitGroups());
    }
    const double single = rawSqliteCommits(folder.filePath(QStringLiteral("raw1.db")), 1);
    std::printf("  raw one-row commits, 1 thread:        %8.0f /s\n", single);
    const double many = rawSqliteCommits(folder.filePath(QStringLiteral("rawN.db")), clients);
    std::printf("  raw one-row commits, %d threads:      %8.0f /s\n", clients, many);
}

void postgresFigures()
{
    if (!ServerHarness::postgresAvailable()) {
        std::printf("PostgreSQL: skipped (ORBALEND_TEST_POSTGRES_URL not set)\n");
        return;
    }
    const int kClients = bench::environmentNumber("WRITE_BENCH_POSTGRES_CLIENTS", 8);
    std::printf("PostgreSQL (%s), %lld s each\n", clusterDurability().c_str(), qint64(kDuration.count()));
    {
        auto server = startServer(ServerBackend::Postgres, 16);
        if (server->isReady()) {
            const std::string token = server->signInAs(QStringLiteral("manager")).toStdString();
            const double rate = keyedWrites(*server, token, kClients);
            std::printf("  keyed writes, %d clients:              %8.0f /s\n", kClients, rate);
            std::printf("  (reads of a one-record page, same clients: %.0f /s)\n", pageReads(*server, token, kClients));
        }
    }
    {
        // Twelve characters of a random id keep runs from colliding. The Id128 form has hex digits
        // without dashes or braces, so the name needs no quoting in SQL.
        const QString name = QStringLiteral("orbalend_write_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        // Each call opens a fresh connection that is released at the end of the statement using
        // it, so none stays open during the measurement.
        const auto admin = [] {
            return std::make_unique<server::PostgresConnection>(
                server::DatabaseLocation::fromPostgresUrl(qEnvironmentVariable("ORBALEND_TEST_POSTGRES_ADMIN_URL")));
        };
        admin()->command(("CREATE DATABASE " + name.toStdString()).c_str());
        {
            server::DatabaseLocation location =
                server::DatabaseLocation::fromPostgresUrl(qEnvironmentVariable("ORBALEND_TEST_POSTGRES_URL"));
            location.databaseName = name;
            server::Database db(location);
            const double rate = storageKeyedWrites(db, kClients);
            std::printf("  keyed writes in process, %d threads:   %8.0f /s\n", kClients, rate);
        }
        // db has gone out of scope with the block above; FORCE ends sessions still connected to
        // the database, which would otherwise make the drop fail.
        admin()->command(("DROP DATABASE " + name.toStdString() + " WITH (FORCE)").c_str());
    }
    const double plain = plainPostgresInserts(qEnvironmentVariable("ORBALEND_TEST_POSTGRES_URL").toStdString(), kClients);
    std::printf("  plain one-row INSERT, %d clients:      %8.0f /s\n", kClients, plain);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("ORBALEND_SERVER_BINARY"))
        qputenv("ORBALEND_SERVER_BINARY", ORBALEND_SERVER_PROGRAM);
    const QString only = qEnvironmentVariable("WRITE_BENCH_ONLY");
    // Unset, the variable is empty and both sets run, as they do for an unknown value; "sqlite" or
    // "postgresql" leaves out the other.
    if (only != u"postgresql")
        sqliteFigures();
    if (only != u"sqlite")
        postgresFigures();
    return 0;
}
