#include "read_loop.h"
#include "raw_inserts.h"
#include "support/server_database.h"
#include "support/server_harness.h"

#include <QCoreApplication>
#include <QDate>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <mutex>

using testing_support::ServerBackend;
using testing_support::ServerHarness;

// The loan ledger of a real orbalend-server over keep-alive TLS, figures
// printed, never asserted:
//   keyedPayment     POST /v1/payments, a new Idempotency-Key each, durable
//                    (SQLite WAL with synchronous=FULL; PostgreSQL as its
//                    cluster is set), each client paying its own loans;
//   rawInsert        beside it, one row committed per call straight on the
//                    same database (a SQLite file beside the server's, or
//                    the server's own PostgreSQL database), by as many threads;
//   loansFirstPage   GET /v1/loans?limit=100 of an institution with 10 000 loans;
//   loan360          GET /v1/loans/{id}/360 of a loan of 360 installments
//                    with 24 payments.
// Loans, requests and clients are written straight into the server's
// database before the first figure (the rows disbursement stores); the long
// loan's payments go through the route. SQLite always; PostgreSQL too when
// ORBALEND_TEST_POSTGRES_URL is set.
namespace {

constexpr int kLoans = 10000;
constexpr int kClients = 800;
constexpr int kLongInstallments = 360;

// The loans are disbursed over this many days before today
// (LEDGER_BENCH_AGE_DAYS, default 365; those older than a month run late).
int ageDays()
{
    bool ok = false;
    const int days = qEnvironmentVariableIntValue("LEDGER_BENCH_AGE_DAYS", &ok);
    return ok && days > 0 ? days : 365;
}

struct Fixture
{
    std::unique_ptr<ServerHarness> server;
    std::string token;
    int port = 0;
    std::string accountId;
    std::vector<std::string> openLoans;
    std::string longLoan;
    std::string sqliteFile;    // for the raw inserts, beside the server's own
    std::string postgresUrl;
    QString failure;
};

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// 800 clients and 10 000 disbursed loans of three monthly rows each, flat at
// 5 % a month, disbursed over the last year: some paid, most open (many of
// them late). Then one loan of 360 rows.
void seed(Fixture &made, const QString &organizationId, const QString &userId)
{
    testing_support::onServerDatabase(*made.server, [&](server::Transaction &tx) {
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        const QString productId = newId();
        tx.exec(u"INSERT INTO products (id, organization_id, code, name, status, rate_period, interest_method, "
                "payment_frequency, term_unit, min_amount_cents, max_amount_cents, min_months, max_months, created_at, "
                "updated_at) VALUES (?, ?, 'PRD-LEDGER', 'Crédito Fixo', 'active', 'monthly', 'flat', 'monthly', "
                "'months', 100000, 100000000, 3, 360, ?, ?)"_qs,
                {productId, organizationId, now, now});
        made.accountId = tx.one(u"SELECT id FROM accounts WHERE organization_id = ? ORDER BY code"_qs,
                                {organizationId})
                             ->utf8(0);
        QStringList clients;
        for (int i = 0; i < kClients; ++i) {
            const QString id = newId();
            clients << id;
            tx.exec(u"INSERT INTO clients (id, organization_id, code, name, registration_date, created_at, "
                    "updated_at) VALUES (?, ?, ?, ?, '2026-01-01', ?, ?)"_qs,
                    {id, organizationId, u"CLI-LDG-%1"_qs.arg(i + 1, 6, 10, QLatin1Char('0')),
                     u"Cliente do Ledger %1"_qs.arg(i), now, now});
        }
        const QDate today = QDate::currentDate();
        const auto addLoan = [&](int number, qint64 principalPerRow, int rows, bool paid, QDate disbursed) {
            const QString requestId = newId();
            const QString loanId = newId();
            const QString clientId = clients[number % kClients];
            const qint64 interestPerRow = principalPerRow / 20;
            const qint64 principal = principalPerRow * rows;
            const qint64 balance = paid ? 0 : (principalPerRow + interestPerRow) * rows;
            const QString at = QDateTime(disbursed, QTime(9, 0), Qt::UTC).toString(Qt::ISODateWithMs);
            const QString code = u"CRE-LDG-%1"_qs.arg(number + 1, 6, 10, QLatin1Char('0'));
            tx.exec(u"INSERT INTO requests (id, organization_id, code, stage, client_id, product_id, amount_cents, "
                    "months, term_unit, created_by, created_by_name, loan_id, created_at, updated_at) VALUES (?, ?, ?, "
                    "'disbursed', ?, ?, ?, ?, 'months', ?, 'Gestor de Teste', ?, ?, ?)"_qs,
                    {requestId, organizationId, u"PED-LDG-%1"_qs.arg(number + 1, 6, 10, QLatin1Char('0')), clientId,
                     productId, principal, qint64(rows), userId, loanId, at, at});
            tx.exec(u"INSERT INTO loans (id, organization_id, code, request_id, client_id, product_id, account_id, "
                    "currency, state, amount_cents, principal_cents, balance_cents, open_principal_cents, "
                    "open_interest_cents, oldest_open_due_date, installment_cents, payments_count, "
                    "settled_installments, total_installments, maturity_date, months, term_unit, payment_frequency, "
                    "interest_method, rate_period, annual_rate_bps, rate_bps, officer_id, officer_name, disbursed_at, "
                    "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'MZN', ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, "
                    "?, 'months', 'monthly', 'flat', 'monthly', 500, 500, ?, 'Gestor de Teste', ?, ?, ?)"_qs,
                    {loanId, organizationId, code, requestId, clientId, productId, QString::fromStdString(made.accountId),
                     paid ? u"paid"_qs : u"open"_qs, principal, principal, balance, paid ? 0 : principal,
                     paid ? 0 : interestPerRow * rows,
                     paid ? QVariant() : QVariant(disbursed.addMonths(1).toString(Qt::ISODate)),
                     principalPerRow + interestPerRow, qint64(paid ? rows : 0), qint64(rows),
                     disbursed.addMonths(rows).toString(Qt::ISODate), qint64(rows), userId, at, at, at});
            for (int row = 1; row <= rows; ++row)
                tx.exec(u"INSERT INTO installments (id, organization_id, loan_id, number, due_date, principal_cents, "
                        "interest_cents, paid_principal_cents, paid_interest_cents, settled_at, settled_on, created_at, "
                        "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                        {newId(), organizationId, loanId, qint64(row), disbursed.addMonths(row).toString(Qt::ISODate),
                         principalPerRow, interestPerRow, paid ? principalPerRow : 0, paid ? interestPerRow : 0,
                         paid ? QVariant(at) : QVariant(), paid ? QVariant(disbursed.toString(Qt::ISODate)) : QVariant(),
                         at, at});
            return loanId;
        };
        const int age = ageDays();
        for (int i = 0; i < kLoans; ++i) {
            const bool paid = i % 5 == 0;
            const QString loanId = addLoan(i, 100000 + (i % 50) * 10000, 3, paid, today.addDays(-(i % age)));
            if (!paid)
                made.openLoans.push_back(loanId.toStdString());
        }
        made.longLoan = addLoan(kLoans, 100000, kLongInstallments, false, today).toStdString();
    });
    // The long loan's payments go through the route, as a cashier posts them.
    bench::Client connection(made.port, made.server->caCertificatePath().toStdString(), made.token);
    for (int i = 0; i < 24; ++i) {
        const std::string body = R"({"loanId":")" + made.longLoan + R"(","accountId":")" + made.accountId
            + R"(","amountCents":105000,"method":"cash"})";
        connection.send(boost::beast::http::verb::post, "/v1/payments",
                        {{"Idempotency-Key", newId().toStdString()}}, body);
    }
}

Fixture makeFixture(ServerBackend backend)
{
    Fixture made;
    if (qEnvironmentVariableIsEmpty("ORBALEND_SERVER_BINARY"))
        qputenv("ORBALEND_SERVER_BINARY", ORBALEND_SERVER_PROGRAM);
    if (backend == ServerBackend::Postgres && !ServerHarness::postgresAvailable()) {
        made.failure = u"ORBALEND_TEST_POSTGRES_URL is not set"_qs;
        return made;
    }
    testing_support::ServerHarnessOptions options;
    options.configuration["workerThreads"] = 16;
    options.testFaults = false;
    made.server = std::make_unique<ServerHarness>(backend, options);
    if (!made.server->isReady()) {
        made.failure = made.server->failure();
        return made;
    }
    const QString token = made.server->signInAs(u"manager"_qs);
    const testing_support::JsonReply me = made.server->api("GET", u"/me"_qs, token);
    if (me.status != 200) {
        made.failure = u"no profile"_qs;
        return made;
    }
    made.token = token.toStdString();
    made.port = made.server->rootUrl().port();
    const server::ServerConfig config =
        server::ServerConfig::load(QDir(made.server->dataFolder()).filePath(u"data"_qs));
    // SQLite: a file of its own beside the server's (same folder, same disk),
    // as the server's writer keeps its own file's lock between groups.
    made.sqliteFile = QDir(made.server->dataFolder()).filePath(u"data/raw.db"_qs).toStdString();
    made.postgresUrl = config.databaseUrl.toStdString();
    seed(made, QString::fromStdString(me.body["organization_id"].get<std::string>()),
         QString::fromStdString(me.body["id"].get<std::string>()));
    // The yardstick's table, made before its threads start.
    if (backend == ServerBackend::Sqlite)
        bench::RawSqliteInserter{made.sqliteFile};
    else
        bench::RawPostgresInserter{made.postgresUrl};
    return made;
}

std::map<ServerBackend, Fixture> &fixtures()
{
    static std::map<ServerBackend, Fixture> shared;
    return shared;
}

Fixture &fixture(benchmark::State &state)
{
    const ServerBackend backend = state.range(0) == 0 ? ServerBackend::Sqlite : ServerBackend::Postgres;
    state.SetLabel(backend == ServerBackend::Sqlite ? "sqlite" : "postgresql");
    static std::mutex creating;   // the threads of a figure all ask for it at once
    const std::lock_guard lock(creating);
    auto found = fixtures().find(backend);
    if (found == fixtures().end())
        found = fixtures().emplace(backend, makeFixture(backend)).first;
    return found->second;
}

namespace http = boost::beast::http;

void keyedPayment(benchmark::State &state)
{
    Fixture &shared = fixture(state);
    if (shared.token.empty()) {
        state.SkipWithError(shared.failure.toStdString().c_str());
        return;
    }
    bench::Client connection(shared.port, shared.server->caCertificatePath().toStdString(), shared.token);
    // Each client pays its own loans in turn, 1,00 MT at a time.
    std::size_t next = std::size_t(state.thread_index());
    for (auto _ : state) {
        const std::string &loanId = shared.openLoans[next % shared.openLoans.size()];
        next += std::size_t(state.threads());
        const std::string body = R"({"loanId":")" + loanId + R"(","accountId":")" + shared.accountId
            + R"(","amountCents":100,"method":"mpesa"})";
        const auto result = connection.send(http::verb::post, "/v1/payments",
                                            {{"Idempotency-Key", newId().toStdString()}}, body);
        if (!result || result->status != 201) {
            state.SkipWithError("a payment was refused");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(keyedPayment)->Arg(0)->Arg(1)->Threads(1)->Threads(8)->UseRealTime()->MinTime(3)->Unit(benchmark::kMicrosecond);

void rawInsert(benchmark::State &state)
{
    Fixture &shared = fixture(state);
    if (shared.token.empty()) {
        state.SkipWithError(shared.failure.toStdString().c_str());
        return;
    }
    const auto insertAll = [&state](auto &inserter) {
        for (auto _ : state)
            if (!inserter.insertOne()) {
                state.SkipWithError("an insert failed");
                break;
            }
    };
    if (state.range(0) == 0) {
        bench::RawSqliteInserter inserter(shared.sqliteFile);
        insertAll(inserter);
    } else {
        bench::RawPostgresInserter inserter(shared.postgresUrl);
        insertAll(inserter);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(rawInsert)->Arg(0)->Arg(1)->Threads(1)->Threads(8)->UseRealTime()->MinTime(3)->Unit(benchmark::kMicrosecond);

void readOne(benchmark::State &state, const std::string &target)
{
    Fixture &shared = fixture(state);
    if (shared.token.empty()) {
        state.SkipWithError(shared.failure.toStdString().c_str());
        return;
    }
    bench::Client connection(shared.port, shared.server->caCertificatePath().toStdString(), shared.token);
    bench::readRepeatedly(state, connection, target.empty() ? "/v1/loans/" + shared.longLoan + "/360" : target);
}

void loansFirstPage(benchmark::State &state)
{
    readOne(state, "/v1/loans?limit=100&offset=0");
}
BENCHMARK(loansFirstPage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void loan360(benchmark::State &state)
{
    readOne(state, {});
}
BENCHMARK(loan360)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    fixtures().clear();
    benchmark::Shutdown();
    return 0;
}
