/*
 * Runs the HTTP transport and the repository against a loopback server over TLS, with faults
 * programmed on that server to lose, delay or refuse answers. Each test registers a fresh
 * institution, starts a client as its manager, and compares what the caller is told with what the
 * server holds afterwards. The memory store, device store and clock belong to the test object and
 * outlive a client run, so a test can close the client and start another over the same pending
 * writes and stored copies. A fault must be programmed before the request it is meant to hit, and
 * init() clears what is left over before the next test.
 */
#include "core/api/api_activity.h"
#include "core/api/api_client.h"
#include "core/api/record_ids.h"
#include "core/api/device_operational_store.h"
#include "core/api/http_transport.h"
#include "core/api/reliable_repository.h"
#include "core/api/tls_configuration.h"
#include "core/domain/clock.h"
#include "core/domain/json_reading.h"
#include "core/storage/memory_key_value_store.h"
#include "scripted_http_server.h"
#include "support/await.h"
#include "support/server_pool.h"

#include <QFile>
#include <QTest>
#include <QUuid>

using namespace std::chrono_literals;
using namespace testing_support;
using Delays = std::vector<std::chrono::milliseconds>;

namespace {

// Stands in for the transport's wait between attempts: it records the duration and completes
// without sleeping, so the back-off sequence can be compared without spending the time. The log
// must outlive the transport that calls this.
QCoro::Task<> noteDelay(Delays *log, std::chrono::milliseconds duration)
{
    log->push_back(duration);
    // Makes the function a coroutine; without it there would be no task to return.
    co_return;
}

// The signed-in manager of a fresh institution; a refresh signs in again.
class HarnessSession final : public AccessTokenSource
{
public:
    // Members are initialised in declaration order, so token is copied from the argument before
    // the argument is moved into m_institution. Declaring token after m_institution would make it
    // read a moved-from object.
    HarnessSession(ServerHarness &server, Institution institution)
        : token(institution.accessToken), m_server(server), m_institution(std::move(institution))
    {
    }

    // Public so that a test can plant a token the server refuses; accessToken() hands out whatever
    // stands here when it is called.
    QString token;
    // Raised before the sign-in is tried, so it counts attempts to refresh, not successes.
    int refreshes = 0;
    // When set, a refresh hands out this instead of a real token.
    std::optional<QString> refreshedToken;

    const Institution &institution() const { return m_institution; }
    // Holds a value for the whole session, so the repository never treats these runs as anonymous.
    std::optional<QString> currentUserId() const override { return m_institution.userId; }
    QCoro::Task<std::optional<QString>> accessToken() override
    {
        const std::optional<QString> current = token;
        co_return current;
    }
    QCoro::Task<QString> refreshToken() override
    {
        ++refreshes;
        const QString fresh = refreshedToken ? *refreshedToken
                                             : m_server.signIn(m_institution.email, m_institution.password);
        // Kept as well as returned: later accessToken() calls must see the new token, and the
        // tests use it for their own direct calls to the server after a refresh.
        token = fresh;
        co_return fresh;
    }

private:
    ServerHarness &m_server;
    Institution m_institution;
};

// Counts what the repository asks of the transport.
class CountingTransport final : public ApiTransport
{
public:
    // Holds a reference, so the wrapped transport must outlive this object.
    explicit CountingTransport(ApiTransport &inner) : m_inner(inner) {}
    // Counts calls from the repository, not sends on the wire: attempts repeated inside the
    // wrapped transport do not show here, and neither do requestBytes() and requestPublic().
    int requests = 0;

    QCoro::Task<Json> request(QString method, QString path, std::optional<Json> body, QString key,
                              std::optional<QString> expectedUser) override
    {
        // This is a plain function that returns the inner task, so the count rises at the call
        // itself, before anything is awaited.
        ++requests;
        return m_inner.request(std::move(method), std::move(path), std::move(body), std::move(key),
                               std::move(expectedUser));
    }
    QCoro::Task<QByteArray> requestBytes(QString path) override { return m_inner.requestBytes(std::move(path)); }
    QCoro::Task<Json> requestPublic(QString method, QString path, Json body) override
    {
        return m_inner.requestPublic(std::move(method), std::move(path), std::move(body));
    }
    void close() override { m_inner.close(); }

private:
    ApiTransport &m_inner;
};

// One start of the client against the server: transport and repository over
// a device store that outlives it.
struct ClientRun
{
    // The delay callback captures this, and counting and repository refer to sibling members, so a
    // run must stay at the address where it was built. start() keeps it behind a pointer for that
    // reason; other tests build it in place.
    ClientRun(const QString &baseUrl, HarnessSession &session, DeviceOperationalStore &store, const Clock &clock,
              TlsSettings tls, std::chrono::milliseconds timeout = 25s)
        : transport(baseUrl, session,
                    HttpTransportOptions{timeout, [this](std::chrono::milliseconds duration) {
                                             return noteDelay(&delays, duration);
                                         },
                                         std::move(tls)})
        , counting(transport)
        , repository([] { return QUuid::createUuid().toString(QUuid::WithoutBraces); }, QStringLiteral("scope"),
                     counting, store, [&session] { return session.currentUserId(); }, clock)
    {
    }

    // Declared first, so it is built before the transport whose callback writes to it and
    // destroyed after it.
    Delays delays;
    HttpTransport transport;
    CountingTransport counting;
    // Declared last: it uses counting, which uses transport, and must be destroyed before both.
    ReliableRepository repository;
};

// Bodies differ in the legal name alone, which is how a test finds its own record again. The
// request spells the field legalName, while the server's rows are read back as legal_name.
Json businessBody(const QString &legalName)
{
    Json body = Json::object();
    body["legalName"] = legalName.toStdString();
    body["tradingName"] = "Comercial";
    body["registrationNumber"] = "100200";
    body["taxNumber"] = "400123456";
    body["phone"] = "84 123 4567";
    body["address"] = "Av. 24 de Julho, Maputo";
    body["activity"] = "Comércio";
    body["representative"] = "Ana Macuácua";
    return body;
}

// Builds one rule for programFault(). The path includes the /v1 prefix that client calls leave
// out: fault("unavailable", "POST", "/v1/businesses", 3) is aimed at writes the client addresses
// as /businesses.
Json fault(const char *kind, const char *method, const char *path, int count = 1, int delayMs = 0)
{
    Json rule = Json::object();
    rule["kind"] = kind;
    rule["method"] = method;
    rule["path"] = path;
    rule["count"] = count;
    // A rule without a delay leaves the key out instead of sending 0.
    if (delayMs > 0)
        rule["delayMs"] = delayMs;
    return rule;
}

// How many businesses of the institution carry this legal name.
int businessesNamed(ServerHarness &server, const QString &token, const QString &legalName)
{
    // Asks the server directly, past the client and its copies. One page of 200 rows is enough
    // because an institution is new in each test and gets a handful of businesses.
    const JsonReply reply = server.api("GET", QStringLiteral("/businesses?limit=200"), token);
    int count = 0;
    for (const Json &row : readObjects(reply.body, "data"))
        count += readText(row, "legal_name") == legalName ? 1 : 0;
    return count;
}

} // namespace

class LoopbackServerTest : public QObject
{
    Q_OBJECT

private:
    // Every test registers an institution on the pooled server, so the hourly registration setting
    // is put far above what one run of the tests needs.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};
    MemoryKeyValueStore m_memory;
    // Built over m_memory, which therefore has to be declared first. The tests share this store;
    // they stay apart because each one signs in as a newly registered user.
    DeviceOperationalStore m_store{m_memory};
    FixedClock m_clock{QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC)};

    ServerHarness &server()
    {
        // The failure is logged here because newSession() can report a server that did not start
        // only as a null pointer.
        ServerHarness &harness = m_servers.get(ServerBackend::Sqlite);
        if (!harness.isReady())
            qWarning().noquote() << harness.failure();
        return harness;
    }
    // Returns null when the registration yields no user id. QVERIFY cannot be used in a function
    // that returns a value, so each test checks the pointer itself before going on.
    std::unique_ptr<HarnessSession> newSession()
    {
        ServerHarness &harness = server();
        Institution institution = harness.registerInstitution();
        if (institution.userId.isEmpty())
            return nullptr;
        return std::make_unique<HarnessSession>(harness, std::move(institution));
    }
    // Hands out a run on the heap so that a test can end it with reset() and start a second one
    // over the same m_store.
    std::unique_ptr<ClientRun> start(HarnessSession &session, std::chrono::milliseconds timeout = 25s)
    {
        return std::make_unique<ClientRun>(server().baseUrl().toString(), session, m_store, m_clock,
                                           server().sslConfiguration(), timeout);
    }

private slots:
    void init();
    void trustsTheConfiguredAuthorityOnly();
    void lostAnswerIsSettledByTheNextWriteAndRunsOnce();
    void unavailableThriceKeepsTheWriteForARestart();
    void unauthorisedAnswerRefreshesOnceAndReplays();
    void secondUnauthorisedAnswerFails();
    void timeOutIsReportedAndNotRetried();
    void refusedConnectionFollowsTheRetryRules();
    void identicalReadsInFlightShareOneRequest();
    void offlineReadAnswersFromTheStoredCopy();
    void applicationClientStoresWhatItCannotSend();
};

// Qt Test calls this before each test function and skips that function if a check here fails.
// Clearing the faults keeps a rule that one test did not use up from hitting the next test's
// requests.
void LoopbackServerTest::init()
{
    QVERIFY2(server().isReady(), qPrintable(server().failure()));
    QCOMPARE(server().clearFaults().status, 200);
}

void LoopbackServerTest::trustsTheConfiguredAuthorityOnly()
{
    const auto session = newSession();
    QVERIFY(session);
    QFile authority(server().caCertificatePath());
    QVERIFY(authority.open(QIODevice::ReadOnly));
    const TlsSettings trusting = TlsSettings::trusting(authority.readAll());
    // The system store is read by the first request, not before.
    QVERIFY(!trusting.settled());

    // Built directly, since start() passes the harness's own TLS configuration and this test has
    // to supply a different one.
    ClientRun trusted(server().baseUrl().toString(), *session, m_store, m_clock, trusting);
    // Building the client must not settle the configuration either; the first request below does.
    QVERIFY(!trusting.settled());
    // Goes to the transport, not the repository, so no stored copy can answer in place of the
    // server.
    const auto profile = await(trusted.transport.request(QStringLiteral("GET"), QStringLiteral("/me")));
    QVERIFY2(profile.ok(), qPrintable(profile.errorText()));
    QCOMPARE(readText(*profile.value, "id"), session->institution().userId);
    QVERIFY(trusting.settled());
    // The system's roots stay trusted beside the server's own authority.
    QCOMPARE(trusting.configuration().caCertificates().size(), QSslConfiguration::systemCaCertificates().size() + 1);
    QCOMPARE(trusting.configuration().peerVerifyMode(), QSslSocket::VerifyPeer);

    // The system's roots alone do not vouch for the server's own authority.
    ClientRun untrusted(server().baseUrl().toString(), *session, m_store, m_clock,
                        QSslConfiguration::defaultConfiguration());
    const auto refused = await(untrusted.transport.request(QStringLiteral("GET"), QStringLiteral("/me")));
    // A failed handshake yields no HTTP status, so it is reported as status 0, with the same text
    // as a connection that was refused.
    QCOMPARE(refused.apiStatus(), 0);
    QCOMPARE(refused.errorText(), QStringLiteral("Servidor indisponível. A operação não foi alterada."));

    // Bytes that hold no certificate are rejected when the settings are made, not at the first
    // request.
    QVERIFY_THROWS_EXCEPTION(ArgumentError, TlsSettings::trusting("not a certificate"));
}

void LoopbackServerTest::lostAnswerIsSettledByTheNextWriteAndRunsOnce()
{
    const auto session = newSession();
    QVERIFY(session);
    const auto client = start(*session);
    // The client gets no answer to this POST and so cannot tell whether the server ran it.
    QCOMPARE(server().programFault(fault("drop", "POST", "/v1/businesses")).status, 200);

    const auto lost = await(client->repository.write(QStringLiteral("POST"), QStringLiteral("/businesses"),
                                                     businessBody(QStringLiteral("Resposta Perdida Lda"))));
    QCOMPARE(lost.apiStatus(), 0);
    const auto unconfirmed = await(client->repository.pending());
    // Status 0 leaves the outcome open, so the write is kept as pending instead of being dropped.
    QCOMPARE(unconfirmed.value->size(), 1);

    // A write settles what is pending before it is done, so this one call leaves both businesses
    // on the server and the pending list empty.
    const auto next = await(client->repository.write(QStringLiteral("POST"), QStringLiteral("/businesses"),
                                                     businessBody(QStringLiteral("Seguinte Lda"))));
    QVERIFY2(next.ok(), qPrintable(next.errorText()));
    QVERIFY(await(client->repository.pending()).value->isEmpty());
    // A count of 0 would mean the first write was lost, and 2 that settling it ran it a second
    // time.
    QCOMPARE(businessesNamed(server(), session->token, QStringLiteral("Resposta Perdida Lda")), 1);
    QCOMPARE(businessesNamed(server(), session->token, QStringLiteral("Seguinte Lda")), 1);
}

void LoopbackServerTest::unavailableThriceKeepsTheWriteForARestart()
{
    const auto session = newSession();
    QVERIFY(session);
    auto client = start(*session);
    // Three refusals cover the first send and both repeats, so the client gives up just as the
    // rule runs out.
    QCOMPARE(server().programFault(fault("unavailable", "POST", "/v1/businesses", 3)).status, 200);

    const auto refused = await(client->repository.write(QStringLiteral("POST"), QStringLiteral("/businesses"),
                                                        businessBody(QStringLiteral("Paciente Lda"))));
    QCOMPARE(refused.apiStatus(), 503);
    // The message ends in a short reference of eight characters, as in " (ref. 8c5e2a64)".
    QVERIFY2(refused.errorText().contains(QRegularExpression(QStringLiteral(" \\(ref\\. [0-9a-f-]{8}\\)$"))),
             qPrintable(refused.errorText()));
    // Three attempts have two waits between them, and the second wait is twice the first.
    QCOMPARE(client->delays, (Delays{400ms, 800ms}));
    // All three programmed refusals were spent, and no fourth send was made:
    // the next write of anyone goes through at once.
    QCOMPARE(server().api("POST", QStringLiteral("/businesses"), session->token,
                          businessBody(QStringLiteral("Outra Lda")), ServerHarness::newUuid())
                 .status,
             201);

    const PendingWrite stored = await(client->repository.pending()).value->first();
    // Reset first on purpose: assigning the result of start() alone would build the second run
    // while the first still existed over the same store.
    client.reset();   // the application closes; the device store stays
    client = start(*session);
    const auto listed = await(client->repository.pending());
    QCOMPARE(listed.value->size(), 1);
    QCOMPARE(listed.value->first(), stored);

    // The retry takes the write as it was read back from the store, key included.
    const auto resent = await(client->repository.retry(listed.value->first()));
    QVERIFY2(resent.ok(), qPrintable(resent.errorText()));
    QVERIFY(await(client->repository.pending()).value->isEmpty());
    QCOMPARE(businessesNamed(server(), session->token, QStringLiteral("Paciente Lda")), 1);
    // The server knows the operation by the key the client made before the first send, which is
    // how a repeated send can be matched to it.
    const JsonReply operation = server().api("GET", QStringLiteral("/operations/") + stored.key, session->token);
    QCOMPARE(operation.body["status"], Json("confirmed"));
}

void LoopbackServerTest::unauthorisedAnswerRefreshesOnceAndReplays()
{
    const auto session = newSession();
    QVERIFY(session);
    // The server refuses this token with 401; the session then signs in again and the write is
    // replayed with the new one.
    session->token = QStringLiteral("expired.token.value");
    const auto client = start(*session);
    const auto written = await(client->repository.write(QStringLiteral("POST"), QStringLiteral("/businesses"),
                                                        businessBody(QStringLiteral("Renovada Lda"))));
    QVERIFY2(written.ok(), qPrintable(written.errorText()));
    QCOMPARE(session->refreshes, 1);
    QCOMPARE(businessesNamed(server(), session->token, QStringLiteral("Renovada Lda")), 1);

    // The server's access log names each request by its id: the refused send
    // and its replay carry different ones.
    QStringList sends;
    // The log covers the server's whole life, sends of earlier tests included, so the last two
    // matching lines belong to this test. The count made above is a GET and adds no line here.
    for (const QString &line : server().serverLog().split(u'\n')) {
        if (line.contains(QStringLiteral(" POST /v1/businesses ")))
            sends << line;
    }
    // Guards the index size() - 2 below. With five lines, index 3 is the refused send and index 4
    // its replay.
    QVERIFY2(sends.size() >= 2, qPrintable(server().serverLog().right(2000)));
    const QString refusedSend = sends.at(sends.size() - 2);
    const QString replay = sends.last();
    QVERIFY2(refusedSend.contains(QStringLiteral(" 401 ")) && replay.contains(QStringLiteral(" 201 ")),
             qPrintable(sends.join(u'\n')));
    const auto requestIdOf = [](const QString &line) {
        static const QRegularExpression id(QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
        return id.match(line).captured();
    };
    // Checked before the comparison, since an id that was not found would also differ from a real
    // one.
    QVERIFY(!requestIdOf(refusedSend).isEmpty());
    QVERIFY(requestIdOf(refusedSend) != requestIdOf(replay));
}

void LoopbackServerTest::secondUnauthorisedAnswerFails()
{
    const auto session = newSession();
    QVERIFY(session);
    session->token = QStringLiteral("expired.token.value");
    // The refresh itself succeeds, but its token is refused too. The client has to stop there and
    // report the 401 instead of refreshing in a loop.
    session->refreshedToken = QStringLiteral("still.not.valid");
    const auto client = start(*session);
    // Registered ahead of the read: the test fails if the expected warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^GET /me failed")));
    const auto outcome = await(client->repository.get(QStringLiteral("/me")));
    QCOMPARE(outcome.apiStatus(), 401);
    QCOMPARE(outcome.errorText(), QStringLiteral("A sua sessão expirou. Entre novamente para continuar."));
    QCOMPARE(session->refreshes, 1);
}

void LoopbackServerTest::timeOutIsReportedAndNotRetried()
{
    const auto session = newSession();
    QVERIFY(session);
    // The client gives up after 300 ms while the programmed delay is 1500 ms, so the time-out
    // comes first by a wide margin.
    const auto client = start(*session, 300ms);
    const QString noAnswer =
        QStringLiteral("Sem resposta do servidor. A operação não está confirmada; consulte Pendências.");
    QCOMPARE(server().programFault(fault("delay", "GET", "/v1/me", 1, 1500)).status, 200);
    const auto read = await(client->transport.request(QStringLiteral("GET"), QStringLiteral("/me")));
    QCOMPARE(read.apiStatus(), 0);
    QCOMPARE(read.errorText(), noAnswer);

    // The server ran the write and answered too late: it stays unconfirmed,
    // and the same write again returns the recorded result without a resend.
    QCOMPARE(server().programFault(fault("delay", "POST", "/v1/businesses", 1, 1500)).status, 200);
    const Json body = businessBody(QStringLiteral("Demorada Lda"));
    const auto late = await(client->repository.write(QStringLiteral("POST"), QStringLiteral("/businesses"), body));
    QCOMPARE(late.apiStatus(), 0);
    QCOMPARE(late.errorText(), noAnswer);
    // The log was not cleared since the read above, so this shows that neither the read nor the
    // write was attempted again.
    QVERIFY(client->delays.empty());
    QCOMPARE(await(client->repository.pending()).value->size(), 1);

    // The delay rule had a count of 1 and was used up by the late write, so this call is not held
    // back.
    const auto again = await(client->repository.write(QStringLiteral("POST"), QStringLiteral("/businesses"), body));
    QVERIFY2(again.ok(), qPrintable(again.errorText()));
    QCOMPARE(readText(*again.value, "legal_name"), QStringLiteral("Demorada Lda"));
    QVERIFY(await(client->repository.pending()).value->isEmpty());
    QCOMPARE(businessesNamed(server(), session->token, QStringLiteral("Demorada Lda")), 1);
}

void LoopbackServerTest::refusedConnectionFollowsTheRetryRules()
{
    const auto session = newSession();
    QVERIFY(session);
    QString refused = refusedBaseUrl();
    // refusedBaseUrl() gives an http address; the scheme is changed so that the TLS client takes
    // its usual path.
    refused.replace(QStringLiteral("http://"), QStringLiteral("https://"));
    ClientRun client(refused, *session, m_store, m_clock, server().sslConfiguration());

    const auto read = await(client.transport.request(QStringLiteral("GET"), QStringLiteral("/me")));
    QCOMPARE(read.apiStatus(), 0);
    QCOMPARE(read.errorText(), QStringLiteral("Servidor indisponível. A operação não foi alterada."));
    // A read changes nothing, so a refused connection is tried three times in all.
    QCOMPARE(client.delays, (Delays{400ms, 800ms}));

    // Emptied so that the check after the write sees that request's waits alone.
    client.delays.clear();
    const auto write = await(client.transport.request(QStringLiteral("POST"), QStringLiteral("/businesses"),
                                                      businessBody(QStringLiteral("X")), ServerHarness::newUuid()));
    QCOMPARE(write.errorText(), QStringLiteral("Servidor indisponível. A operação não foi alterada."));
    // A refused connection ends a write at the first attempt, unlike a 503 answer, which the
    // restart test shows being repeated.
    QVERIFY(client.delays.empty());
}

void LoopbackServerTest::identicalReadsInFlightShareOneRequest()
{
    const auto session = newSession();
    QVERIFY(session);
    const auto client = start(*session);
    // The 300 ms delay keeps the first read open while the second one starts.
    QCOMPARE(server().programFault(fault("delay", "GET", "/v1/me", 1, 300)).status, 200);
    // A QCoro task runs from the call up to its first suspension, so both reads are under way
    // before either is awaited.
    auto first = client->repository.get(QStringLiteral("/me"));
    auto second = client->repository.get(QStringLiteral("/me"));
    const auto one = await(std::move(first));
    const auto two = await(std::move(second));
    QVERIFY2(one.ok(), qPrintable(one.errorText()));
    QVERIFY(two.ok());
    QCOMPARE(*two.value, *one.value);
    QCOMPARE(client->counting.requests, 1);
}

void LoopbackServerTest::offlineReadAnswersFromTheStoredCopy()
{
    const auto session = newSession();
    QVERIFY(session);
    auto client = start(*session);
    const auto live = await(client->repository.get(QStringLiteral("/me")));
    QVERIFY2(live.ok(), qPrintable(live.errorText()));

    // The server answers 503 three times: the stored copy stands in.
    QCOMPARE(server().programFault(fault("unavailable", "GET", "/v1/me", 3)).status, 200);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^GET /me failed")));
    const auto busy = await(client->repository.get(QStringLiteral("/me")));
    QVERIFY2(busy.ok(), qPrintable(busy.errorText()));
    QCOMPARE(*busy.value, *live.value);

    // A later start with the server out of reach answers from the same copy.
    client.reset();
    QString refused = refusedBaseUrl();
    refused.replace(QStringLiteral("http://"), QStringLiteral("https://"));
    // The address differs from the first run's and the copy is still found: scope, user,
    // generation and path identify it.
    ClientRun offline(refused, *session, m_store, m_clock, server().sslConfiguration());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^GET /me failed")));
    const auto stored = await(offline.repository.get(QStringLiteral("/me")));
    QVERIFY2(stored.ok(), qPrintable(stored.errorText()));
    QCOMPARE(*stored.value, *live.value);
}

void LoopbackServerTest::applicationClientStoresWhatItCannotSend()
{
    const auto session = newSession();
    QVERIFY(session);
    // A store of its own, so the single pending write counted at the end comes from this test.
    MemoryKeyValueStore memory;
    DeviceOperationalStore store(memory);
    // Uses ApiClient as the application would, without the counting wrapper; the empty option
    // leaves out the delay callback that ClientRun supplies.
    ApiClient client(*session, server().baseUrl().toString(), QStringLiteral("scope"), store, m_clock,
                     HttpTransportOptions{25s, {}, server().sslConfiguration()});
    const auto written = await(client.write(QStringLiteral("POST"), QStringLiteral("/businesses"),
                                            businessBody(QStringLiteral("Cliente Final Lda"))));
    QVERIFY2(written.ok(), qPrintable(written.errorText()));
    QVERIFY(isRecordId(readText(*written.value, "id")));
    // Read after the write: a successful write moves reads to a new generation.
    const auto profile = await(client.get(QStringLiteral("/me")));
    QVERIFY2(profile.ok(), qPrintable(profile.errorText()));

    // After close() nothing reaches the server: the read falls back to its stored copy, and the
    // write below fails with status 0 and stays pending.
    client.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^GET /me failed")));
    const auto stored = await(client.get(QStringLiteral("/me")));
    QVERIFY2(stored.ok(), qPrintable(stored.errorText()));
    QCOMPARE(readText(*stored.value, "id"), session->institution().userId);
    const auto unsent = await(client.write(QStringLiteral("POST"), QStringLiteral("/businesses"),
                                           businessBody(QStringLiteral("Depois Lda"))));
    QCOMPARE(unsent.apiStatus(), 0);
    // The first write was confirmed and left the list, so the unsent one is the sole entry.
    QCOMPARE(await(client.pending()).value->size(), 1);
}

// Supplies a main() with a core application, whose event loop the sockets need, and no GUI. The
// .moc include that follows is required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(LoopbackServerTest)
#include "loopback_server_test.moc"
