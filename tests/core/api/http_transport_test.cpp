/*
 * Drives HttpTransport against a scripted local server and a scripted session, and checks what
 * goes over the wire and how each answer or failure is reported. A test queues responses, awaits a
 * request, then inspects the outcome, the requests the server recorded and the retry delays. Three
 * entry points are covered: request() for JSON with retries and token refresh, requestBytes() for
 * documents, and requestPublic() for calls made without a signed-in user. Responses must be queued
 * before the request that consumes them. Status 0 stands for failures that have no usable HTTP
 * answer.
 */
#include "core/api/device_operational_store.h"
#include "core/api/http_transport.h"
#include "core/api/reliable_repository.h"
#include "core/domain/clock.h"
#include "core/storage/memory_key_value_store.h"
#include "core/domain/errors.h"
#include "scripted_http_server.h"
#include "scripted_session.h"
#include "support/await.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace std::chrono_literals;
using testing_support::await;
using Response = ScriptedHttpServer::Response;
using Delays = std::vector<std::chrono::milliseconds>;

namespace {

// Shown in place of the server's own words for 500, 502, 503 and 504. The tests append the " (ref.
// …)" part themselves, because it depends on the request id.
const QString kGenericUnavailable =
    QStringLiteral("O serviço está temporariamente indisponível. Tente novamente dentro de alguns instantes.");

// Takes the place of the real wait between attempts: it notes the duration and finishes at once,
// so retry tests run without pausing and can compare the exact delays.
QCoro::Task<> noteDelay(Delays *log, std::chrono::milliseconds duration)
{
    log->push_back(duration);
    co_return;
}

// Bundles one transport with everything it depends on. Members are built in declaration order, so
// the server, session and delay log exist before the transport that uses them, and they are
// destroyed after it. Moving the transport up would break both. An empty baseUrl selects the
// fixture's own server; another address leaves that server without requests.
struct Fixture
{
    explicit Fixture(QString baseUrl = {}, std::chrono::milliseconds timeout = 25s)
        : transport(baseUrl.isEmpty() ? server.baseUrl() : baseUrl, session,
                    HttpTransportOptions{timeout, [this](std::chrono::milliseconds duration) {
                                             // The callback keeps this and passes on the address
                                             // of delays, so a fixture has to stay where it was
                                             // built while its transport is in use.
                                             return noteDelay(&delays, duration);
                                         }})
    {
    }

    ScriptedHttpServer server;
    ScriptedSession session;
    Delays delays;
    HttpTransport transport;
};

// The recorded header names are in lower case, so the wanted name is lowered before the lookup. A
// missing header gives an empty array, which is why tests for absence use contains() instead.
QByteArray header(const ScriptedHttpServer::Request &request, const QByteArray &name)
{
    return request.headers.value(name.toLower());
}

// QUuid also parses the form with braces, which is 38 characters long. Requiring 36 (32 hex digits
// and 4 hyphens) accepts just the plain form, and the null UUID is rejected as well.
bool isUuidText(const QByteArray &text)
{
    return !QUuid::fromString(QString::fromLatin1(text)).isNull() && text.size() == 36;
}

} // namespace

class HttpTransportTest : public QObject
{
    Q_OBJECT

private slots:
    void refusesMalformedPathsBeforeSending_data();
    void refusesMalformedPathsBeforeSending();
    void writeWithoutKeyFailsBeforeSending_data();
    void writeWithoutKeyFailsBeforeSending();
    void sendsTheProtocolHeaders();
    void sendsBodyAsUtf8JsonText();
    void invitationDropsOrganisationNames();
    void retriesTransientStatusesTwice_data();
    void retriesTransientStatusesTwice();
    void transientRetryThenSuccess();
    void referenceFallsBackToOwnRequestId();
    void definitiveStatusIsNotRetried();
    void refreshesOnceAndReplaysWithNewRequestId();
    void secondUnauthorisedAnswerFails();
    void failedRefreshIsTheRequestsFailure();
    void unansweredRefreshLetsAReadUseItsStoredCopy();
    void timeOutIsNeverRetried_data();
    void timeOutIsNeverRetried();
    void refusedConnectionOfWriteIsNotRetried();
    void refusedConnectionOfReadIsRetriedTwice();
    void droppedConnectionOfWriteIsNotResent();
    void successfulBodies_data();
    void successfulBodies();
    void decodesByNamedCharset_data();
    void decodesByNamedCharset();
    void userChecksBeforeSending_data();
    void userChecksBeforeSending();
    void answerForAnotherUserIsDropped();
    void redirectsAreNotFollowed();
    void bytesCarryOnlyTheToken();
    void bytesRefreshOnceOn401();
    void bytesFailures_data();
    void bytesFailures();
    void publicPostCarriesNoToken();
    void publicPostFailures_data();
    void publicPostFailures();
    void closeEndsRequestsInFlight();
};

void HttpTransportTest::refusesMalformedPathsBeforeSending_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("no leading slash") << QStringLiteral("clients");
    // In a URL reference a leading double slash introduces a host name, so this path could point
    // away from the configured server.
    QTest::newRow("double slash") << QStringLiteral("//evil.example/v1/clients");
    QTest::newRow("dot dot") << QStringLiteral("/clients/../admin");
    // The two query rows show that the check covers the whole string and not just the part before
    // the question mark.
    QTest::newRow("dot dot in query") << QStringLiteral("/clients?next=..");
    QTest::newRow("scheme in query") << QStringLiteral("/clients?next=https://evil.example");
}

void HttpTransportTest::refusesMalformedPathsBeforeSending()
{
    QFETCH(QString, path);
    Fixture fixture;
    // The same path goes through all three entry points, since each has to apply the check by
    // itself.
    const auto json = await(fixture.transport.request(QStringLiteral("GET"), path));
    const auto bytes = await(fixture.transport.requestBytes(path));
    const auto onboarding = await(fixture.transport.requestPublic(QStringLiteral("POST"), path, Json::object()));
    for (const QString &text : {json.errorText(), bytes.errorText(), onboarding.errorText()})
        QCOMPARE(text, QStringLiteral("Invalid argument(s): Caminho inválido."));
    // The failure text alone would not show that nothing was sent; the empty request list does.
    QVERIFY(fixture.server.requests().isEmpty());
}

void HttpTransportTest::writeWithoutKeyFailsBeforeSending_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("no key") << QString();
    // Spaces count as no key at all, so a test for an empty string would not be enough.
    QTest::newRow("blank key") << QStringLiteral("   ");
}

void HttpTransportTest::writeWithoutKeyFailsBeforeSending()
{
    QFETCH(QString, key);
    Fixture fixture;
    const auto outcome = await(fixture.transport.request(QStringLiteral("POST"), QStringLiteral("/payments"),
                                                         Json::object(), key));
    QCOMPARE(outcome.errorText(), QStringLiteral("A operação precisa de uma chave de idempotência persistida."));
    // Status 0 marks a failure raised locally, before any server answer.
    QCOMPARE(outcome.apiStatus(), 0);
    QVERIFY(fixture.server.requests().isEmpty());
}

void HttpTransportTest::sendsTheProtocolHeaders()
{
    Fixture fixture;
    fixture.server.enqueue(Response::json(200, R"({"ok":true})"));
    fixture.server.enqueue(Response::json(200, R"({"ok":true})"));
    // The method is given in lower case on purpose: it is sent exactly as written, as the check on
    // read.method shows.
    QVERIFY(await(fixture.transport.request(QStringLiteral("get"), QStringLiteral("/clients?limit=50&offset=0"))).ok());
    // A write may have no body, but it still needs a key.
    QVERIFY(await(fixture.transport.request(QStringLiteral("POST"), QStringLiteral("/operations/k/cancel"),
                                            std::nullopt, QStringLiteral("key-1")))
                .ok());

    const auto read = fixture.server.requests().at(0);
    QCOMPARE(read.method, QByteArray("get"));
    // The caller's path has no version prefix; it arrives under /v1 with the query unchanged.
    QCOMPARE(read.target, QByteArray("/v1/clients?limit=50&offset=0"));
    QCOMPARE(header(read, "Authorization"), QByteArray("Bearer token-1"));
    QCOMPARE(header(read, "Content-Type"), QByteArray("application/json"));
    QVERIFY(isUuidText(header(read, "X-Request-Id")));
    // A read without a key leaves the header out altogether instead of sending it empty.
    QVERIFY(!read.headers.contains("idempotency-key"));

    const auto write = fixture.server.requests().at(1);
    QCOMPARE(header(write, "Idempotency-Key"), QByteArray("key-1"));
    // Without a body the content type carries no charset; sendsBodyAsUtf8JsonText shows the form
    // used when there is one.
    QCOMPARE(header(write, "Content-Type"), QByteArray("application/json"));
    QVERIFY(write.body.isEmpty());
    // Request ids belong to a single request, unlike idempotency keys, which identify an
    // operation.
    QVERIFY(header(write, "X-Request-Id") != header(read, "X-Request-Id"));
}

void HttpTransportTest::sendsBodyAsUtf8JsonText()
{
    Fixture fixture;
    fixture.server.enqueue(Response::json(201, R"({"id":"p1"})"));
    Json body = Json::object();
    body["note"] = "Prestação de Março";
    body["amountCents"] = 150000;
    const auto outcome = await(fixture.transport.request(QStringLiteral("POST"), QStringLiteral("/payments"), body,
                                                         QStringLiteral("key-2")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(*outcome.value, Json::parse(R"({"id":"p1"})"));
    const auto sent = fixture.server.requests().at(0);
    QCOMPARE(header(sent, "Content-Type"), QByteArray("application/json; charset=utf-8"));
    QCOMPARE(sent.body, QStringLiteral(R"({"note":"Prestação de Março","amountCents":150000})").toUtf8());
}

void HttpTransportTest::invitationDropsOrganisationNames()
{
    Fixture fixture;
    fixture.server.enqueue(Response::json(200, R"({"invitationUrl":"x"})"));
    const Json body = Json::parse(R"({"email":"a@b.mz","organizationName":"X","emailSenderName":"Y","role":"operator"})");
    // Kept to show afterwards that the fields were removed from what is sent and not from the
    // caller's own object.
    const Json copy = body;
    QVERIFY(await(fixture.transport.request(QStringLiteral("POST"), QStringLiteral("/organizations/members/invite"),
                                            body, QStringLiteral("key-3")))
                .ok());
    // Of the four fields, organizationName and emailSenderName are dropped for this path, while
    // email and role go through.
    QCOMPARE(Json::parse(fixture.server.requests().at(0).body.toStdString()),
             Json::parse(R"({"email":"a@b.mz","role":"operator"})"));
    QCOMPARE(body, copy);
}

// Each row is a status worth another attempt, with the text expected once the attempts run out.
// Keyed writes are included because the repeated key lets the server recognise the same operation.
void HttpTransportTest::retriesTransientStatusesTwice_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("message");
    QTest::newRow("503 keyed POST") << 503 << QStringLiteral("POST")
                                    << kGenericUnavailable + QStringLiteral(" (ref. 0badf00d)");
    QTest::newRow("500 GET") << 500 << QStringLiteral("GET") << kGenericUnavailable + QStringLiteral(" (ref. 0badf00d)");
    QTest::newRow("502 GET") << 502 << QStringLiteral("GET") << kGenericUnavailable + QStringLiteral(" (ref. 0badf00d)");
    QTest::newRow("504 GET") << 504 << QStringLiteral("GET") << kGenericUnavailable + QStringLiteral(" (ref. 0badf00d)");
    // For 408 and 425 the server's message is passed on, whereas the 5xx and 429 rows replace it
    // with a fixed text.
    QTest::newRow("408 keyed PATCH") << 408 << QStringLiteral("PATCH") << QStringLiteral("Pedido demorado.");
    QTest::newRow("425 GET") << 425 << QStringLiteral("GET") << QStringLiteral("Pedido demorado.");
    QTest::newRow("429 GET") << 429 << QStringLiteral("GET")
                             << QStringLiteral("Foram efectuados muitos pedidos. Aguarde um momento e tente novamente.");
}

void HttpTransportTest::retriesTransientStatusesTwice()
{
    QFETCH(int, status);
    QFETCH(QString, method);
    QFETCH(QString, message);
    Fixture fixture;
    // Three answers cover the first attempt and two retries. Their x-request-id begins with
    // 0badf00d, and those first eight characters are the reference expected in the 5xx messages.
    for (int attempt = 0; attempt < 3; ++attempt)
        fixture.server.enqueue(Response::json(status, R"({"message":"Pedido demorado."})")
                                   .withHeader("x-request-id", "0badf00d-1111-4111-8111-111111111111"));
    const bool isRead = method == QLatin1String("GET");
    const auto outcome = await(fixture.transport.request(method, QStringLiteral("/payments"),
                                                         isRead ? std::nullopt : std::optional<Json>(Json::object()),
                                                         isRead ? QString() : QStringLiteral("key-4")));
    QCOMPARE(outcome.apiStatus(), status);
    QCOMPARE(outcome.errorText(), message);
    QCOMPARE(fixture.server.requests().size(), 3);
    // One wait comes before each retry and the second is twice the first: 400 ms, then 800 ms. No
    // wait follows the last attempt.
    QCOMPARE(fixture.delays, (Delays{400ms, 800ms}));
    // Three distinct ids from three requests mean that each attempt got its own, while the
    // idempotency key has to stay the same across them.
    QSet<QByteArray> requestIds;
    for (const auto &request : fixture.server.requests()) {
        requestIds.insert(header(request, "X-Request-Id"));
        if (!isRead)
            QCOMPARE(header(request, "Idempotency-Key"), QByteArray("key-4"));
    }
    QCOMPARE(requestIds.size(), 3);
}

void HttpTransportTest::transientRetryThenSuccess()
{
    Fixture fixture;
    fixture.server.enqueue(Response::json(503, R"({"message":"busy"})"));
    // The second attempt succeeds, so a single 400 ms delay is logged and the earlier 503 leaves
    // no trace in the outcome.
    fixture.server.enqueue(Response::json(200, R"([1,2,3])"));
    const auto outcome = await(fixture.transport.request(QStringLiteral("GET"), QStringLiteral("/loans")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(*outcome.value, Json::parse("[1,2,3]"));
    QCOMPARE(fixture.delays, (Delays{400ms}));
}

void HttpTransportTest::referenceFallsBackToOwnRequestId()
{
    Fixture fixture;
    for (int attempt = 0; attempt < 3; ++attempt)
        fixture.server.enqueue(Response::json(500, "oops", "text/plain"));
    const auto outcome = await(fixture.transport.request(QStringLiteral("GET"), QStringLiteral("/dashboard")));
    // Each attempt has its own id, and the reference uses that of the last one, whose failure is
    // being reported. Its first eight characters are the part before the first hyphen.
    const QByteArray lastRequestId = header(fixture.server.requests().last(), "X-Request-Id");
    QCOMPARE(outcome.errorText(),
             kGenericUnavailable + QStringLiteral(" (ref. ") + QString::fromLatin1(lastRequestId.left(8)) + u')');
}

void HttpTransportTest::definitiveStatusIsNotRetried()
{
    Fixture fixture;
    fixture.server.enqueue(Response::json(404, R"({"message":"Cliente não encontrado"})"));
    const auto outcome = await(fixture.transport.request(QStringLiteral("GET"), QStringLiteral("/clients/x")));
    QCOMPARE(outcome.apiStatus(), 404);
    // The server's "Cliente não encontrado" is replaced by a general text for 404.
    QCOMPARE(outcome.errorText(), QStringLiteral("O registo solicitado não foi encontrado ou já não está disponível."));
    QCOMPARE(fixture.server.requests().size(), 1);
    // An empty log shows that no retry was even prepared, since each one is preceded by a wait.
    QVERIFY(fixture.delays.empty());
}

void HttpTransportTest::refreshesOnceAndReplaysWithNewRequestId()
{
    Fixture fixture;
    // The first 401 triggers a token refresh, and the queued 200 then answers the replayed
    // request.
    fixture.server.enqueue(Response::json(401, R"({"message":"token expired"})"));
    fixture.server.enqueue(Response::json(200, R"({"id":"p1"})"));
    const auto outcome = await(fixture.transport.request(QStringLiteral("POST"), QStringLiteral("/payments"),
                                                         Json::object(), QStringLiteral("key-5")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(fixture.session.refreshes, 1);
    const auto &requests = fixture.server.requests();
    QCOMPARE(requests.size(), 2);
    // The replay must read the token again after the refresh; reusing the first header would send
    // token-1 once more.
    QCOMPARE(header(requests.at(1), "Authorization"), QByteArray("Bearer token-2"));
    // The key survives the replay, so the server can tell that it is the same payment and not a
    // second one.
    QCOMPARE(header(requests.at(1), "Idempotency-Key"), QByteArray("key-5"));
    QVERIFY(header(requests.at(0), "X-Request-Id") != header(requests.at(1), "X-Request-Id"));
}

void HttpTransportTest::secondUnauthorisedAnswerFails()
{
    Fixture fixture;
    fixture.server.enqueue(Response::json(401, R"({"message":"token expired"})"));
    // A second 401 after a successful refresh is final. Without that limit, a server that keeps
    // refusing the token would cause an endless loop of refreshes.
    fixture.server.enqueue(Response::json(401, R"({"message":"token expired"})"));
    const auto outcome = await(fixture.transport.request(QStringLiteral("GET"), QStringLiteral("/me")));
    QCOMPARE(outcome.apiStatus(), 401);
    QCOMPARE(outcome.errorText(), QStringLiteral("A sua sessão expirou. Entre novamente para continuar."));
    QCOMPARE(fixture.session.refreshes, 1);
    QCOMPARE(fixture.server.requests().size(), 2);
}

void HttpTransportTest::failedRefreshIsTheRequestsFailure()
{
    Fixture fixture;
    // An authentication service that cannot be reached reports status 0.
    fixture.session.refreshFailure = ApiFailure(QStringLiteral("Servidor indisponível."), 0);
    fixture.server.enqueue(Response::json(401, R"({"message":"token expired"})"));
    const auto outcome = await(fixture.transport.request(QStringLiteral("GET"), QStringLiteral("/me")));
    // The refresh failure replaces the 401 that led to it. The difference matters to callers: 0
    // means the service could not be reached, 401 that the session was refused.
    QCOMPARE(outcome.apiStatus(), 0);
    QCOMPARE(outcome.errorText(), QStringLiteral("Servidor indisponível."));
    // There is no replay, because without a new token it would repeat the request that was just
    // refused.
    QCOMPARE(fixture.server.requests().size(), 1);
}

void HttpTransportTest::unansweredRefreshLetsAReadUseItsStoredCopy()
{
    // An offline start: the stored token is refused and the authentication
    // service cannot be reached, so the profile comes from the last copy.
    Fixture fixture;
    MemoryKeyValueStore memory;
    DeviceOperationalStore store(memory);
    // A fixed time keeps the stored copy's age independent of the day the test runs.
    FixedClock clock(QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC));
    // The repository sits on top of the real transport here, so the test covers how the two work
    // together. The user id is read through a callback and follows the session as it changes.
    ReliableRepository repository([] { return QStringLiteral("k"); }, QStringLiteral("s"), fixture.transport, store,
                                  [&fixture] { return fixture.session.userId; }, clock);
    fixture.server.enqueue(Response::json(200, R"({"id":"user-1","name":"Ana"})"));
    // This successful read leaves the copy that the second read falls back to.
    QVERIFY(await(repository.get(QStringLiteral("/me"))).ok());

    fixture.session.refreshFailure = ApiFailure(QStringLiteral("Servidor indisponível."), 0);
    fixture.server.enqueue(Response::json(401, R"({"message":"jwt expired"})"));
    // The fallback logs a warning. Announcing it keeps the output quiet and also makes the test
    // fail if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^GET /me failed")));
    const auto outcome = await(repository.get(QStringLiteral("/me")));
    // The transport reports the refresh's status 0 instead of the 401, and the repository answers
    // such a failure with its stored copy.
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(*outcome.value, Json::parse(R"({"id":"user-1","name":"Ana"})"));
    QCOMPARE(fixture.session.refreshes, 1);
}

void HttpTransportTest::timeOutIsNeverRetried_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("GET") << QStringLiteral("GET");
    QTest::newRow("keyed POST") << QStringLiteral("POST");
}

// Once a request has been sent, silence does not tell whether the server acted on it. The
// transport therefore reports the operation as unconfirmed after one attempt, and applies the same
// rule to reads.
void HttpTransportTest::timeOutIsNeverRetried()
{
    QFETCH(QString, method);
    // Short enough to keep the test quick; with the default of 25 s each row would wait that long.
    Fixture fixture({}, 150ms);
    fixture.server.enqueue(Response::silence());
    const bool isRead = method == QLatin1String("GET");
    const auto outcome = await(fixture.transport.request(method, QStringLiteral("/payments"),
                                                         isRead ? std::nullopt : std::optional<Json>(Json::object()),
                                                         isRead ? QString() : QStringLiteral("key-6")));
    QCOMPARE(outcome.apiStatus(), 0);
    QCOMPARE(outcome.errorText(),
             QStringLiteral("Sem resposta do servidor. A operação não está confirmada; consulte Pendências."));
    // Exactly one request: it did reach the server, and it was not sent again.
    QCOMPARE(fixture.server.requests().size(), 1);
    QVERIFY(fixture.delays.empty());
}

void HttpTransportTest::refusedConnectionOfWriteIsNotRetried()
{
    // The base URL points to a refused address and not to the fixture's server, so request counts
    // say nothing here. The delay log is what shows whether another attempt was made.
    Fixture fixture(refusedBaseUrl());
    const auto outcome = await(fixture.transport.request(QStringLiteral("POST"), QStringLiteral("/payments"),
                                                         Json::object(), QStringLiteral("key-7")));
    QCOMPARE(outcome.apiStatus(), 0);
    QCOMPARE(outcome.errorText(), QStringLiteral("Servidor indisponível. A operação não foi alterada."));
    QVERIFY(fixture.delays.empty());
}

// Reads change nothing on the server, so a refused connection is tried again with the same two
// delays as a transient status. The write in the test before gets no such retry.
void HttpTransportTest::refusedConnectionOfReadIsRetriedTwice()
{
    Fixture fixture(refusedBaseUrl());
    const auto outcome = await(fixture.transport.request(QStringLiteral("GET"), QStringLiteral("/clients")));
    QCOMPARE(outcome.apiStatus(), 0);
    QCOMPARE(outcome.errorText(), QStringLiteral("Servidor indisponível. A operação não foi alterada."));
    QCOMPARE(fixture.delays, (Delays{400ms, 800ms}));
}

void HttpTransportTest::droppedConnectionOfWriteIsNotResent()
{
    Fixture fixture;
    fixture.server.enqueue(Response::drop());
    // A resent request would receive this answer and succeed with the id "second", so a hidden
    // repeat could not go unnoticed.
    fixture.server.enqueue(Response::json(200, R"({"id":"second"})"));
    const auto outcome = await(fixture.transport.request(QStringLiteral("POST"), QStringLiteral("/payments"),
                                                         Json::object(), QStringLiteral("key-8")));
    QCOMPARE(outcome.apiStatus(), 0);
    QCOMPARE(outcome.errorText(), QStringLiteral("Servidor indisponível. A operação não foi alterada."));
    // Counted at the server, because a repeat made below the transport's own retry loop would not
    // appear in the delay log.
    QCOMPARE(fixture.server.requests().size(), 1);
}

void HttpTransportTest::successfulBodies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");   // JSON text, or the failure's text
    // An answer without content becomes an empty object, so callers get a JSON value even when the
    // server had nothing to say. The next two rows extend this to a 200 whose body is empty or
    // just white space.
    QTest::newRow("204") << 204 << QByteArray() << QStringLiteral("{}");
    QTest::newRow("empty 200") << 200 << QByteArray() << QStringLiteral("{}");
    QTest::newRow("blank 200") << 200 << QByteArray(" \r\n\t ") << QStringLiteral("{}");
    QTest::newRow("list") << 200 << QByteArray(R"([{"id":"a"}])") << QStringLiteral(R"([{"id":"a"}])");
    // A bare JSON string is accepted too: request() does not insist on an object or a list.
    QTest::newRow("text value") << 200 << QByteArray(R"("ok")") << QStringLiteral(R"("ok")");
    // A 200 whose body cannot be parsed is a failure with status 0, not 200. The text points to
    // the pending operations because the server may have done the work.
    QTest::newRow("not JSON") << 200 << QByteArray("<html>proxy</html>")
                              << QStringLiteral("Resposta inválida. Consulte as pendências antes de repetir.");
}

void HttpTransportTest::successfulBodies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    Fixture fixture;
    fixture.server.enqueue(Response::json(status, body));
    const auto outcome = await(fixture.transport.request(QStringLiteral("GET"), QStringLiteral("/x")));
    if (outcome.ok()) {
        // dump() writes compact JSON, so the expected texts in the rows must not contain spaces.
        QCOMPARE(QString::fromStdString(outcome.value->dump()), expected);
    } else {
        QCOMPARE(outcome.errorText(), expected);
        QCOMPARE(outcome.apiStatus(), 0);
    }
    // An unreadable body is not a reason to ask again.
    QCOMPARE(fixture.server.requests().size(), 1);
}

void HttpTransportTest::decodesByNamedCharset_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("name");   // empty: no readable JSON
    const QByteArray utf8 = QStringLiteral(R"({"name":"Conceição"})").toUtf8();
    // The same text in two encodings: "ç" and "ã" take one byte each in Latin-1 and two in UTF-8,
    // so decoding with the wrong charset either fails or changes the name.
    const QByteArray latin1 = QStringLiteral(R"({"name":"Conceição"})").toLatin1();
    // Read as Latin-1, UTF-8 JSON without a charset would come out as mojibake.
    QTest::newRow("JSON without charset is UTF-8") << QByteArray("application/json") << utf8 << QStringLiteral("Conceição");
    QTest::newRow("no content type is UTF-8") << QByteArray() << utf8 << QStringLiteral("Conceição");
    QTest::newRow("named UTF-8") << QByteArray("application/json; charset=UTF-8") << utf8 << QStringLiteral("Conceição");
    QTest::newRow("named Latin-1") << QByteArray("application/json; charset=ISO-8859-1") << latin1
                                   << QStringLiteral("Conceição");
    // The charset may be quoted, may follow the semicolon without a space, and may go by the alias
    // latin1.
    QTest::newRow("quoted Latin-1") << QByteArray("application/json;charset=\"latin1\"") << latin1
                                    << QStringLiteral("Conceição");
    // In Latin-1 "çã" is E7 E3. As UTF-8, E7 would open a three-byte sequence and E3 cannot
    // continue it, so strict decoding fails instead of putting in replacement characters.
    QTest::newRow("Latin-1 bytes claimed as UTF-8") << QByteArray("application/json; charset=utf-8") << latin1
                                                    << QString();
    // The named charset is taken at its word: ASCII ends at 7F, so the accented letters make the
    // body unreadable although it is valid UTF-8.
    QTest::newRow("non-ASCII claimed as ASCII") << QByteArray("application/json; charset=us-ascii") << utf8
                                                << QString();
}

void HttpTransportTest::decodesByNamedCharset()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, name);
    Fixture fixture;
    fixture.server.enqueue(Response::json(200, body, contentType));
    const auto outcome = await(fixture.transport.request(QStringLiteral("GET"), QStringLiteral("/clients/1")));
    // An undecodable body ends in the same failure as one that is not JSON.
    if (name.isEmpty()) {
        QCOMPARE(outcome.errorText(), QStringLiteral("Resposta inválida. Consulte as pendências antes de repetir."));
        return;
    }
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(QString::fromStdString(outcome.value->at("name").get<std::string>()), name);
}

// Four ways in which the session does not fit the request. All end in the same 401, raised by the
// transport itself before anything is sent.
void HttpTransportTest::userChecksBeforeSending_data()
{
    QTest::addColumn<std::optional<QString>>("signedIn");
    QTest::addColumn<std::optional<QString>>("token");
    QTest::addColumn<std::optional<QString>>("expectedUser");
    QTest::addColumn<bool>("switchUserWhileToken");
    const std::optional<QString> one = QStringLiteral("user-1");
    const std::optional<QString> token = QStringLiteral("t");
    // A token is present here, so the missing user alone has to stop the request.
    QTest::newRow("nobody signed in") << std::optional<QString>() << token << std::optional<QString>() << false;
    QTest::newRow("no token") << one << std::optional<QString>() << std::optional<QString>() << false;
    // The caller names the user the operation belongs to, and a session of someone else must not
    // send it.
    QTest::newRow("another user expected") << one << token << std::optional<QString>(QStringLiteral("user-2")) << false;
    // No expected user is given, so the transport has to notice by itself that the user differs
    // before and after fetching the token.
    QTest::newRow("user changed while the token came") << one << token << std::optional<QString>() << true;
}

void HttpTransportTest::userChecksBeforeSending()
{
    QFETCH(std::optional<QString>, signedIn);
    QFETCH(std::optional<QString>, token);
    QFETCH(std::optional<QString>, expectedUser);
    QFETCH(bool, switchUserWhileToken);
    Fixture fixture;
    fixture.session.userId = signedIn;
    fixture.session.token = token;
    // The hook changes the user during the token request, which is the point where an asynchronous
    // sign-in could slip in between the check and the sending.
    if (switchUserWhileToken)
        fixture.session.onAccessToken = [&fixture] { fixture.session.userId = QStringLiteral("user-2"); };
    const auto outcome = await(fixture.transport.request(QStringLiteral("POST"), QStringLiteral("/payments"),
                                                         Json::object(), QStringLiteral("k"), expectedUser));
    QCOMPARE(outcome.apiStatus(), 401);
    QCOMPARE(outcome.errorText(), QStringLiteral("Entre novamente."));
    QVERIFY(fixture.server.requests().isEmpty());
}

// The user signs out as soon as the server has the request, so the 200 arrives in a session it no
// longer belongs to. The answer is withheld, and the text tells the original user to sign in again
// to look the operation up, because it may have been carried out.
void HttpTransportTest::answerForAnotherUserIsDropped()
{
    Fixture fixture;
    fixture.server.enqueue(Response::json(200, R"({"id":"p1"})"));
    QObject::connect(&fixture.server, &ScriptedHttpServer::requestReceived, &fixture.server,
                     [&fixture] { fixture.session.userId = std::nullopt; });
    const auto outcome = await(fixture.transport.request(QStringLiteral("POST"), QStringLiteral("/payments"),
                                                         Json::object(), QStringLiteral("k")));
    QCOMPARE(outcome.apiStatus(), 401);
    QCOMPARE(outcome.errorText(),
             QStringLiteral("A sessão mudou. Entre com o utilizador original para consultar a operação."));
}

void HttpTransportTest::redirectsAreNotFollowed()
{
    Fixture fixture;
    fixture.server.enqueue(Response::json(302, "").withHeader("Location", "/v1/elsewhere"));
    // Would be consumed if the redirect were followed; the outcome would then be a success and the
    // server would have seen two requests.
    fixture.server.enqueue(Response::json(200, "{}"));
    const auto outcome = await(fixture.transport.request(QStringLiteral("GET"), QStringLiteral("/clients")));
    // The 302 itself is reported as a failure status.
    QCOMPARE(outcome.apiStatus(), 302);
    QCOMPARE(fixture.server.requests().size(), 1);
}

void HttpTransportTest::bytesCarryOnlyTheToken()
{
    Fixture fixture;
    fixture.server.enqueue(Response::json(200, "%PDF-1.7 body", "application/pdf"));
    const auto outcome = await(fixture.transport.requestBytes(QStringLiteral("/loans/1/documents/contract")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    // The document comes back as raw bytes, with no attempt to read it as JSON or text.
    QCOMPARE(*outcome.value, QByteArray("%PDF-1.7 body"));
    const auto sent = fixture.server.requests().at(0);
    QCOMPARE(header(sent, "Authorization"), QByteArray("Bearer token-1"));
    // Unlike request(), a download sends neither a request id nor a key.
    QVERIFY(!sent.headers.contains("x-request-id"));
    QVERIFY(!sent.headers.contains("idempotency-key"));
}

void HttpTransportTest::bytesRefreshOnceOn401()
{
    Fixture fixture;
    // Both answers are 401, so one test shows the single refresh, the replay with the new token
    // and the final failure.
    fixture.server.enqueue(Response::json(401, "{}"));
    fixture.server.enqueue(Response::json(401, "{}"));
    const auto outcome = await(fixture.transport.requestBytes(QStringLiteral("/reports/portfolio.pdf")));
    // Downloads use a text of their own with the status in brackets, not the session-expired text
    // that request() gives for a second 401.
    QCOMPARE(outcome.errorText(), QStringLiteral("Não foi possível gerar o documento (401)."));
    QCOMPARE(outcome.apiStatus(), 401);
    QCOMPARE(fixture.session.refreshes, 1);
    QCOMPARE(header(fixture.server.requests().at(1), "Authorization"), QByteArray("Bearer token-2"));
}

void HttpTransportTest::bytesFailures_data()
{
    QTest::addColumn<int>("kind");   // 0 status 503, 1 silence, 2 refused
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("status");
    // request() tries a 503 three times; a download gives up after the first.
    QTest::newRow("server error, not retried") << 0 << QStringLiteral("Não foi possível gerar o documento (503).") << 503;
    QTest::newRow("time-out") << 1 << QStringLiteral("Sem resposta do servidor.") << 0;
    QTest::newRow("refused") << 2 << QStringLiteral("Servidor indisponível.") << 0;
}

void HttpTransportTest::bytesFailures()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(int, status);
    // A single body serves all three kinds: the refused address is used for kind 2, and the 150 ms
    // limit matters for the silent server of kind 1.
    Fixture fixture(kind == 2 ? refusedBaseUrl() : QString(), 150ms);
    fixture.server.enqueue(kind == 1 ? Response::silence() : Response::json(503, "{}"));
    // A retry after the first answer would pick this up and turn the expected failure into a
    // success.
    fixture.server.enqueue(Response::json(200, "late"));
    const auto outcome = await(fixture.transport.requestBytes(QStringLiteral("/reports/portfolio.csv")));
    QCOMPARE(outcome.errorText(), message);
    QCOMPARE(outcome.apiStatus(), status);
    // The refused connection never reaches the server and leaves no request, while the other two
    // kinds leave one.
    QVERIFY(fixture.server.requests().size() <= 1);
    QVERIFY(fixture.delays.empty());
}

void HttpTransportTest::publicPostCarriesNoToken()
{
    Fixture fixture;
    // With nobody signed in, request() would stop with a 401 before sending; requestPublic() has
    // to work all the same, since registering comes before any session.
    fixture.session.userId = std::nullopt;
    fixture.server.enqueue(Response::json(201, R"({"organization_id":"o1"})"));
    const auto outcome = await(fixture.transport.requestPublic(QStringLiteral("POST"),
                                                               QStringLiteral("/organizations/register"),
                                                               Json::parse(R"({"name":"Kuvanga"})")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(*outcome.value, Json::parse(R"({"organization_id":"o1"})"));
    const auto sent = fixture.server.requests().at(0);
    QCOMPARE(sent.method, QByteArray("POST"));
    // The session still holds a token, so its absence from the headers shows that the public path
    // does not look for one.
    QVERIFY(!sent.headers.contains("authorization"));
    QVERIFY(!sent.headers.contains("x-request-id"));
    QCOMPARE(header(sent, "Content-Type"), QByteArray("application/json; charset=utf-8"));
    QCOMPARE(sent.body, QByteArray(R"({"name":"Kuvanga"})"));
}

// The status sent and the status reported are separate columns because they differ for a 200 with
// an unusable body, which is reported as 0.
void HttpTransportTest::publicPostFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("failureStatus");
    // A public call accepts nothing but an object. An empty body fails as well, whereas request()
    // turns it into an empty object.
    QTest::newRow("answer is no object") << 200 << QByteArray("[]") << QStringLiteral("Resposta inválida do onboarding.") << 0;
    QTest::newRow("empty answer") << 200 << QByteArray() << QStringLiteral("Resposta inválida do onboarding.") << 0;
    // The server's words are shown as sent, even where userMessage would replace them.
    QTest::newRow("message kept verbatim") << 409 << QByteArray(R"({"message":"O e-mail já está registado (conflict)."})")
                                           << QStringLiteral("O e-mail já está registado (conflict).") << 409;
    QTest::newRow("no message") << 500 << QByteArray("boom") << QStringLiteral("Não foi possível criar o acesso (500).") << 500;
    // A message counts only if it is a string. For a list, as for a missing message, a general
    // text with the status in brackets is built.
    QTest::newRow("message not text") << 422 << QByteArray(R"({"message":["a","b"]})")
                                      << QStringLiteral("Não foi possível criar o acesso (422).") << 422;
}

void HttpTransportTest::publicPostFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(int, failureStatus);
    Fixture fixture;
    fixture.server.enqueue(Response::json(status, body));
    const auto outcome = await(fixture.transport.requestPublic(QStringLiteral("POST"),
                                                               QStringLiteral("/organizations/members/activate"),
                                                               Json::object()));
    QCOMPARE(outcome.errorText(), message);
    QCOMPARE(outcome.apiStatus(), failureStatus);
    // Also holds for the 500 row: public calls carry no idempotency key and are not retried.
    QCOMPARE(fixture.server.requests().size(), 1);
}

void HttpTransportTest::closeEndsRequestsInFlight()
{
    Fixture fixture;
    fixture.server.enqueue(Response::silence());
    // The request is started here but not awaited, so the test can close the transport while it is
    // open. The silent answer keeps it that way, and the default limit of 25 s lies well beyond
    // the wait below.
    auto inFlight = fixture.transport.request(QStringLiteral("POST"), QStringLiteral("/payments"), Json::object(),
                                              QStringLiteral("k"));
    // Created after the request began, yet it misses nothing, as the event loop has not run since
    // then.
    QSignalSpy received(&fixture.server, &ScriptedHttpServer::requestReceived);
    // Closing before the server has the request would test something else: a request that never
    // left.
    QVERIFY(received.wait(5000));
    fixture.transport.close();
    const auto outcome = await(std::move(inFlight));
    // The waiting caller gets an ordinary connection failure instead of being left hanging.
    QCOMPARE(outcome.errorText(), QStringLiteral("Servidor indisponível. A operação não foi alterada."));
    const auto later = await(fixture.transport.request(QStringLiteral("GET"), QStringLiteral("/clients")));
    QCOMPARE(later.apiStatus(), 0);
    // Still the one request from before: a closed transport stays closed and sends nothing
    // further.
    QCOMPARE(fixture.server.requests().size(), 1);
}

QTEST_GUILESS_MAIN(HttpTransportTest)
#include "http_transport_test.moc"
