/*
 * Sends HTTP requests to a running server and checks the status, headers and body of the answers,
 * once per backend row. Each test fetches a server from the shared pool and mostly gets its token
 * by signing in as a role or registering a new institution. Requests go through `api`, which puts
 * "/v1" before the path and takes token, body and idempotency key, or through `request` with the
 * full path and the headers spelled out. Tests that count records register their own institution,
 * so totals start at zero. Fault tests program the server first, and the requests that follow use
 * the fault up.
 */
#include "support/server_pool.h"

#include <QRegularExpression>
#include <QtTest>

using namespace testing_support;

// The REST protocol every "/v1" route shares, black-box over HTTPS on
// loopback: request ids, error bodies, body limits, tokens, idempotency and
// the operations endpoints, records' versions and organisation scoping.
class ProtocolTest : public QObject
{
    Q_OBJECT

private:
    // Many institutions are registered from one address here.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};

    // A complete body that the server accepts for creating a business, so a test that wants a
    // refusal spoils one field: aRefusalIsRecordedAndReplayed replaces the nine-digit tax number
    // with "12". Two bodies with different legal names count as different requests under one
    // idempotency key. Keys are sent in camelCase but come back in snake_case, as with legalName
    // and legal_name.
    static Json businessBody(const QString &legalName)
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

    // Gives -1 when the body is no object or has no total, so an error answer cannot pass for an
    // empty list: a check against 0 fails on a 500 instead of succeeding by accident.
    static qint64 totalOf(const JsonReply &reply)
    {
        return reply.body.is_object() && reply.body.contains("total") ? reply.body["total"].get<qint64>() : -1;
    }

private slots:
    // Qt Test calls the slot with the "_data" suffix first and then runs the test once for each
    // row it added. The two names have to keep matching, or the test would run without its backend
    // rows.
    void requestIdsAreEchoedOrGenerated_data() { addServerBackendRows(); }
    void requestIdsAreEchoedOrGenerated()
    {
        FETCH_SERVER(m_servers, server);
        // The path is unknown on purpose, because the id has to come back on refused requests too.
        // The value is a well-formed UUID, so it is expected back byte for byte.
        const QByteArray sent = "6f1f9c1e-8d2b-4c43-9a51-0f6a2b1c3d4e";
        JsonReply reply = server.request("GET", QStringLiteral("/v1/nothing-here"), std::nullopt, {{"X-Request-Id", sent}});
        QCOMPARE(reply.header("x-request-id"), sent);

        // A value that is no UUID is not echoed; the server puts a generated id in its place, just
        // as when the header is absent.
        reply = server.request("GET", QStringLiteral("/v1/me"), std::nullopt, {{"X-Request-Id", "not-a-uuid"}});
        // Matches lower-case version 4 UUIDs only: the third group starts with 4 and the fourth
        // with 8, 9, a or b. "not-a-uuid" cannot match, so an echo would fail here.
        static const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QVERIFY2(uuid.match(QString::fromLatin1(reply.header("x-request-id"))).hasMatch(), reply.header("x-request-id"));

        reply = server.request("GET", QStringLiteral("/v1/me"));
        QVERIFY(uuid.match(QString::fromLatin1(reply.header("x-request-id"))).hasMatch());
    }

    void unknownRoutesAnswerCannot_data() { addServerBackendRows(); }
    void unknownRoutesAnswerCannot()
    {
        FETCH_SERVER(m_servers, server);
        const QString token = server.signInAs(QStringLiteral("manager"));
        // A valid token keeps a 401 from being the answer. The message has to name the method and
        // the full path, with the "/v1" that `api` adds.
        JsonReply reply = server.api("GET", QStringLiteral("/no-such-thing"), token);
        QCOMPARE(reply.status, 404);
        QCOMPARE(reply.message(), QStringLiteral("Cannot GET /v1/no-such-thing"));
        QCOMPARE(reply.header("content-type"), QByteArray("application/json; charset=utf-8"));

        // A path that exists for GET answers an unsupported method with the same 404, not a 405.
        // The key is sent so that the refusal cannot be about a missing Idempotency-Key.
        reply = server.api("DELETE", QStringLiteral("/me"), token, Json::object(), ServerHarness::newUuid());
        QCOMPARE(reply.status, 404);
        QCOMPARE(reply.message(), QStringLiteral("Cannot DELETE /v1/me"));
    }

    void tokensAreChecked_data() { addServerBackendRows(); }
    void tokensAreChecked()
    {
        FETCH_SERVER(m_servers, server);
        JsonReply reply = server.api("GET", QStringLiteral("/me"), QString());
        QCOMPARE(reply.status, 401);
        QVERIFY(!reply.message().isEmpty());
        // The header may be left out, but where it is sent it has to name the Bearer scheme.
        QVERIFY(reply.header("www-authenticate").isEmpty() || reply.header("www-authenticate").startsWith("Bearer"));

        // The publishable key is signed with the same secret but is no user's token.
        reply = server.api("GET", QStringLiteral("/me"), QString::fromLatin1(server.publishableKey()));
        QCOMPARE(reply.status, 401);

        QString forged = server.signInAs(QStringLiteral("manager"));
        // Changes one character near the end of the token, in its signature, and leaves the claims
        // as they were. The last character of a base64url text can carry unused bits, so changing
        // that one might decode to the same bytes; the third from the end has no such bits. The
        // conditional makes sure that the new character differs: 'A' becomes 'B', and anything
        // else becomes 'A'.
        forged[forged.size() - 3] = forged[forged.size() - 3] == u'A' ? u'B' : u'A';
        reply = server.api("GET", QStringLiteral("/me"), forged);
        QCOMPARE(reply.status, 401);
    }

    void malformedRequestsAnswerFourHundreds_data() { addServerBackendRows(); }
    void malformedRequestsAnswerFourHundreds()
    {
        FETCH_SERVER(m_servers, server);
        const QString token = server.signInAs(QStringLiteral("manager"));
        // With one key for all of them, a later request could be answered from an earlier refusal
        // or with the 422 for a reused key, which would hide the status under test.
        const auto headers = [&token] {   // a new key each time: these are different requests
            return QList<std::pair<QByteArray, QByteArray>>{
                {"Authorization", "Bearer " + token.toLatin1()},
                {"Content-Type", "application/json; charset=utf-8"},
                {"Idempotency-Key", ServerHarness::newUuid().toLatin1()},
            };
        };

        JsonReply reply = server.request("POST", QStringLiteral("/v1/businesses"), std::nullopt, headers());
        QCOMPARE(reply.status, 422);   // an empty body reads as {}: every required field is missing
        // With several fields wrong at once `message` is an array, so it is read from the body
        // directly.
        QVERIFY(reply.body["message"].is_array());

        reply = server.request("POST", QStringLiteral("/v1/businesses"), Json("{not json"), headers());
        QCOMPARE(reply.status, 400);   // a JSON text is JSON, but no object
        // The text breaks off after the first key, so it does not parse at all. It needs
        // requestRaw, because a Json value can only hold something complete.
        reply = server.requestRaw("POST", QStringLiteral("/v1/businesses"), "{\"legalName\": ", headers());
        QCOMPARE(reply.status, 400);
        QVERIFY(!reply.message().isEmpty());

        // One byte more than 1 MiB, that is 1,048,577 bytes. The content is only blanks, so the
        // 413 can come from nothing but the size.
        const QByteArray tooLarge(1024 * 1024 + 1, ' ');
        reply = server.requestRaw("POST", QStringLiteral("/v1/businesses"), tooLarge, headers());
        QCOMPARE(reply.status, 413);
        QCOMPARE(reply.message(), QStringLiteral("O pedido é demasiado grande."));

        // At nine times the limit the client still has to receive the same status and message, and
        // not just a closed connection.
        const QByteArray farTooLarge(9 * 1024 * 1024, ' ');
        reply = server.requestRaw("POST", QStringLiteral("/v1/businesses"), farTooLarge, headers());
        QCOMPARE(reply.status, 413);
        QCOMPARE(reply.message(), QStringLiteral("O pedido é demasiado grande."));

        // A version is sent because a PATCH without one is answered with 409; here the id alone
        // has to cause the refusal.
        Json versioned = Json::object();
        versioned["version"] = 1;
        // None of these is a UUID: a word, plain digits, one whose last group has 11 characters
        // instead of 12, and one with an encoded slash. They are answered like an unknown record,
        // with 404, and not as a bad request or a server error.
        for (const char *id : {"not-a-uuid", "12345", "6f1f9c1e-8d2b-4c43-9a51-0f6a2b1c3d4", "6f1f9c1e%2F8d2b"}) {
            reply = server.api("PATCH", QStringLiteral("/businesses/") + QLatin1String(id), token, versioned,
                               ServerHarness::newUuid());
            QVERIFY2(reply.status == 404, id);
            QVERIFY(!reply.message().isEmpty());
        }

        // The token and the body are both good, so the missing key is the only possible reason for
        // the 400.
        reply = server.api("POST", QStringLiteral("/businesses"), token, businessBody(QStringLiteral("Sem Chave")));
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.message(), QStringLiteral("Falta o cabeçalho Idempotency-Key."));
    }

    void aKeyedWriteRunsOnce_data() { addServerBackendRows(); }
    // Sends one request three times under one key. The first runs and the repeats get its status
    // and body back, without a second record: the institution is new, so a total of 1 proves that
    // a single write took place. The steps after that use the same key, so their order matters.
    void aKeyedWriteRunsOnce()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        QVERIFY(!institution.accessToken.isEmpty());
        const QString key = ServerHarness::newUuid();
        const Json body = businessBody(QStringLiteral("Uma Vez Lda"));

        const JsonReply first = server.api("POST", QStringLiteral("/businesses"), institution.accessToken, body, key);
        QCOMPARE(first.status, 201);
        QVERIFY(first.header("idempotent-replayed").isEmpty());
        const JsonReply second = server.api("POST", QStringLiteral("/businesses"), institution.accessToken, body, key);
        QCOMPARE(second.status, 201);
        QCOMPARE(second.header("idempotent-replayed"), QByteArray("true"));
        QCOMPARE(second.body, first.body);

        // Key order and spacing do not make another request.
        Json reordered = Json::object();
        for (auto it = body.rbegin(); it != body.rend(); ++it)
            reordered[it.key()] = it.value();
        const JsonReply third = server.api("POST", QStringLiteral("/businesses"), institution.accessToken, reordered, key);
        QCOMPARE(third.status, 201);
        QCOMPARE(third.body, first.body);

        QCOMPARE(totalOf(server.api("GET", QStringLiteral("/businesses"), institution.accessToken)), 1);

        // The outcome can be looked up by key alone. It holds the status code and the whole body
        // of the first answer, so a client that lost the answer can recover it from here.
        const JsonReply operation = server.api("GET", QStringLiteral("/operations/") + key, institution.accessToken);
        QCOMPARE(operation.status, 200);
        QCOMPARE(operation.body["status"], Json("confirmed"));
        QCOMPARE(operation.body["http_status"], Json(201));
        QCOMPARE(operation.body["result"], first.body);

        // Only the legal name differs, but that makes it another request. Replaying the first
        // answer would tell the client that "Outra Lda" had been created, so the key is refused
        // instead.
        const JsonReply other = server.api("POST", QStringLiteral("/businesses"), institution.accessToken,
                                           businessBody(QStringLiteral("Outra Lda")), key);
        QCOMPARE(other.status, 422);
        QCOMPARE(other.message(), QStringLiteral("A chave de idempotência já foi usada noutro pedido."));

        // The cancel comes too late and changes nothing. It still answers 200, so a caller has to
        // read `status` to learn whether the write ran. Sending the same key in the header of this
        // other request does not draw the 422 above.
        const JsonReply cancel = server.api("POST", QStringLiteral("/operations/") + key + QStringLiteral("/cancel"),
                                            institution.accessToken, std::nullopt, key);
        QCOMPARE(cancel.status, 200);
        QCOMPARE(cancel.body["status"], Json("confirmed"));
    }

    void aRefusalIsRecordedAndReplayed_data() { addServerBackendRows(); }
    // A 422 is a settled outcome just like a 201: it is stored under the key and sent again with
    // the replay header. The 500 and 503 of the fault tests below are different, since the same
    // key still runs after them.
    void aRefusalIsRecordedAndReplayed()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const QString key = ServerHarness::newUuid();
        Json body = businessBody(QStringLiteral("NUIT Errado Lda"));
        // Two digits where nine are required. The other fields stay valid, so the answer carries
        // just this one message.
        body["taxNumber"] = "12";
        const JsonReply first = server.api("POST", QStringLiteral("/businesses"), institution.accessToken, body, key);
        QCOMPARE(first.status, 422);
        QCOMPARE(first.message(), QStringLiteral("O NUIT deve ter 9 dígitos."));
        const JsonReply second = server.api("POST", QStringLiteral("/businesses"), institution.accessToken, body, key);
        QCOMPARE(second.status, 422);
        QCOMPARE(second.header("idempotent-replayed"), QByteArray("true"));
        QCOMPARE(second.body, first.body);
        const JsonReply operation = server.api("GET", QStringLiteral("/operations/") + key, institution.accessToken);
        // A failed operation keeps its status code but has no `result`, so a reader has to look at
        // `status` before using the result.
        QCOMPARE(operation.body["status"], Json("failed"));
        QCOMPARE(operation.body["http_status"], Json(422));
        QVERIFY(!operation.body.contains("result"));
    }

    void aCancelledKeyNeverRuns_data() { addServerBackendRows(); }
    // Cancels a key before any write has used it. The cancel stores a state of its own, which
    // takes the key from "unknown" to "cancelled" and later stops the write with 409. A client
    // that does not know whether its request will still arrive can settle the matter this way.
    void aCancelledKeyNeverRuns()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const QString key = ServerHarness::newUuid();
        // A key that was never used is no error. The whole body is compared, so the answer may
        // hold nothing beside the status.
        JsonReply reply = server.api("GET", QStringLiteral("/operations/") + key, institution.accessToken);
        QCOMPARE(reply.body, Json::parse(R"({"status":"unknown"})"));

        reply = server.api("POST", QStringLiteral("/operations/") + key + QStringLiteral("/cancel"),
                           institution.accessToken, std::nullopt, key);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["status"], Json("cancelled"));
        // Cancelling again changes nothing.
        reply = server.api("POST", QStringLiteral("/operations/") + key + QStringLiteral("/cancel"),
                           institution.accessToken, std::nullopt, key);
        QCOMPARE(reply.body["status"], Json("cancelled"));

        reply = server.api("POST", QStringLiteral("/businesses"), institution.accessToken,
                           businessBody(QStringLiteral("Tarde Demais Lda")), key);
        QCOMPARE(reply.status, 409);
        QCOMPARE(reply.message(), QStringLiteral("A operação foi cancelada antes de ser executada."));
        // The total of 0 shows that the 409 came without a write, and the lookup after it shows
        // that the late attempt did not change the state of the key.
        QCOMPARE(totalOf(server.api("GET", QStringLiteral("/businesses"), institution.accessToken)), 0);
        reply = server.api("GET", QStringLiteral("/operations/") + key, institution.accessToken);
        QCOMPARE(reply.body["status"], Json("cancelled"));
    }

    void operationsArePerUser_data() { addServerBackendRows(); }
    // Stored operations belong to the caller, not to the key alone. To a stranger the owner's key
    // looks like one never used, so the answer does not reveal that somebody else has it.
    void operationsArePerUser()
    {
        FETCH_SERVER(m_servers, server);
        const Institution owner = server.registerInstitution();
        const Institution stranger = server.registerInstitution();
        const QString key = ServerHarness::newUuid();
        QCOMPARE(server.api("POST", QStringLiteral("/businesses"), owner.accessToken,
                            businessBody(QStringLiteral("Dono Lda")), key).status, 201);
        JsonReply reply = server.api("GET", QStringLiteral("/operations/") + key, stranger.accessToken);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, Json::parse(R"({"status":"unknown"})"));

        // The same key is another user's own key: it runs for them.
        reply = server.api("POST", QStringLiteral("/businesses"), stranger.accessToken,
                           businessBody(QStringLiteral("Estranho Lda")), key);
        QCOMPARE(reply.status, 201);
        QVERIFY(reply.header("idempotent-replayed").isEmpty());

        // A key of 201 characters is refused as malformed, and not looked up and reported as
        // "unknown".
        const QString tooLong(201, u'k');
        reply = server.api("GET", QStringLiteral("/operations/") + tooLong, owner.accessToken);
        QCOMPARE(reply.status, 400);
        // Knowing a key does not replace signing in: without a token even the owner's operation
        // stays closed.
        reply = server.api("GET", QStringLiteral("/operations/") + key, QString());
        QCOMPARE(reply.status, 401);
    }

    void nothingIsHalfWrittenWhenAWriteFails_data() { addServerBackendRows(); }
    // The fault makes the request fail before its commit, so the record, the code counter and the
    // stored operation have to disappear together: the total stays 0 and the key reads "unknown".
    // With nothing stored under it, the same key then runs as a first attempt. One request uses
    // the fault up, which is why it is programmed again for the registration.
    void nothingIsHalfWrittenWhenAWriteFails()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const QString key = ServerHarness::newUuid();
        const Json body = businessBody(QStringLiteral("Meio Caminho Lda"));

        Json fault = Json::object();
        fault["kind"] = "fail_before_commit";
        fault["method"] = "POST";
        fault["path"] = "/v1/businesses";
        QCOMPARE(server.programFault(fault).status, 200);
        JsonReply reply = server.api("POST", QStringLiteral("/businesses"), institution.accessToken, body, key);
        QCOMPARE(reply.status, 500);
        QVERIFY(!reply.message().isEmpty());
        // The cause of the failure must not reach the client. The request id is still sent, so
        // that the answer can be told apart from others.
        QVERIFY(!reply.message().contains(QStringLiteral("injected")));
        QVERIFY(!reply.header("x-request-id").isEmpty());
        QCOMPARE(totalOf(server.api("GET", QStringLiteral("/businesses"), institution.accessToken)), 0);
        reply = server.api("GET", QStringLiteral("/operations/") + key, institution.accessToken);
        QCOMPARE(reply.body["status"], Json("unknown"));

        // The code counter rolled back with the record: the resend gets the first code.
        reply = server.api("POST", QStringLiteral("/businesses"), institution.accessToken, body, key);
        QCOMPARE(reply.status, 201);
        QVERIFY(reply.header("idempotent-replayed").isEmpty());
        QVERIFY2(QString::fromStdString(reply.body["code"].get<std::string>()).endsWith(QStringLiteral("-000001")),
                 reply.raw);

        // A registration that fails midway leaves no account behind: the same
        // e-mail registers afterwards.
        fault["path"] = "/v1/organizations/register";
        QCOMPARE(server.programFault(fault).status, 200);
        // The random part keeps the address new on each run, so that neither the failed sign-in
        // nor the later 201 depends on earlier registrations.
        const QString email = QStringLiteral("meio.") + ServerHarness::newUuid().left(8) + QStringLiteral("@exemplo.co.mz");
        const Json registration = server.registrationBody(email, QStringLiteral("palavra-segura-1"),
                                                          QStringLiteral("Meio Registo"), ServerHarness::newUuid());
        reply = server.request("POST", QStringLiteral("/v1/organizations/register"), registration);
        QCOMPARE(reply.status, 500);
        // An empty token means that the sign-in was refused. This has to be checked before the
        // resend, which creates the account.
        QVERIFY(server.signIn(email, QStringLiteral("palavra-segura-1")).isEmpty());
        reply = server.request("POST", QStringLiteral("/v1/organizations/register"), registration);
        QCOMPARE(reply.status, 201);
    }

    void overloadIsNotRecorded_data() { addServerBackendRows(); }
    // A 503 asks the client to send the same request again later, so it must not be stored as the
    // outcome of the key. The fault has a count of 2: attempts one and two get 503 with a
    // Retry-After of one second, and the third runs under the same key and answers 201 without the
    // replay header.
    void overloadIsNotRecorded()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const QString key = ServerHarness::newUuid();
        Json fault = Json::object();
        fault["kind"] = "unavailable";
        fault["path"] = "/v1/businesses";
        fault["count"] = 2;
        QCOMPARE(server.programFault(fault).status, 200);
        const Json body = businessBody(QStringLiteral("Paciente Lda"));
        for (int attempt = 0; attempt < 2; ++attempt) {
            const JsonReply reply = server.api("POST", QStringLiteral("/businesses"), institution.accessToken, body, key);
            QCOMPARE(reply.status, 503);
            QCOMPARE(reply.header("retry-after"), QByteArray("1"));
        }
        const JsonReply reply = server.api("POST", QStringLiteral("/businesses"), institution.accessToken, body, key);
        QCOMPARE(reply.status, 201);
        QVERIFY(reply.header("idempotent-replayed").isEmpty());
    }

    void aDroppedAnswerIsSettledByTheKey_data() { addServerBackendRows(); }
    // The write is carried out but its answer is lost. The client cannot tell from that whether it
    // ran, so it asks by key and learns "confirmed"; sending the request again then returns the
    // stored answer, and the total of 1 shows that no second record was made.
    void aDroppedAnswerIsSettledByTheKey()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const QString key = ServerHarness::newUuid();
        Json fault = Json::object();
        fault["kind"] = "drop";
        fault["method"] = "POST";
        fault["path"] = "/v1/businesses";
        QCOMPARE(server.programFault(fault).status, 200);
        const Json body = businessBody(QStringLiteral("Sem Resposta Lda"));
        JsonReply reply = server.api("POST", QStringLiteral("/businesses"), institution.accessToken, body, key);
        // The HTTP client may resend by itself when the connection closes
        // before an answer; then the resend must be a replay.
        QVERIFY2(reply.status == 0 || (reply.status == 201 && reply.header("idempotent-replayed") == "true"),
                 reply.raw);

        reply = server.api("GET", QStringLiteral("/operations/") + key, institution.accessToken);
        QCOMPARE(reply.body["status"], Json("confirmed"));
        reply = server.api("POST", QStringLiteral("/businesses"), institution.accessToken, body, key);
        QCOMPARE(reply.status, 201);
        QCOMPARE(reply.header("idempotent-replayed"), QByteArray("true"));
        QCOMPARE(totalOf(server.api("GET", QStringLiteral("/businesses"), institution.accessToken)), 1);
    }

    void aStaleVersionConflicts_data() { addServerBackendRows(); }
    // Follows one record through its versions. An edit has to name the current version and raises
    // it by one: 1 at creation, 2 after the city is set, 3 after it is cleared. A refused edit
    // leaves it unchanged. The PATCH requests take new keys, since a repeated key would bring back
    // an earlier answer without reaching the version check.
    void aStaleVersionConflicts()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        JsonReply created = server.api("POST", QStringLiteral("/businesses"), institution.accessToken,
                                       businessBody(QStringLiteral("Versões Lda")), ServerHarness::newUuid());
        QCOMPARE(created.status, 201);
        QCOMPARE(created.body["version"], Json(1));
        const QString path = QStringLiteral("/businesses/") + QString::fromStdString(created.body["id"].get<std::string>());

        Json edit = Json::parse(R"({"city": "Beira", "version": 1})");
        JsonReply reply = server.api("PATCH", path, institution.accessToken, edit, ServerHarness::newUuid());
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["version"], Json(2));
        QCOMPARE(reply.body["city"], Json("Beira"));
        QCOMPARE(reply.body["legal_name"], Json("Versões Lda"));   // keys not sent stay

        // The same body still names version 1 while the record is at 2, as when two people edit
        // the same copy.
        reply = server.api("PATCH", path, institution.accessToken, edit, ServerHarness::newUuid());
        QCOMPARE(reply.status, 409);
        QCOMPARE(reply.message(), QStringLiteral("conflict: version"));
        // With the record at version 2 these are a missing version, null, the right number as a
        // text, and a number ahead of the record. All of them conflict: the version has to be the
        // equal number, not merely one that is not older.
        for (const char *stale : {R"({"city": "Tete"})", R"({"city": "Tete", "version": null})",
                                  R"({"city": "Tete", "version": "2"})", R"({"city": "Tete", "version": 3})"}) {
            reply = server.api("PATCH", path, institution.accessToken, Json::parse(stale), ServerHarness::newUuid());
            QVERIFY2(reply.status == 409, stale);
        }

        // null clears an optional key; a required key cannot be cleared.
        reply = server.api("PATCH", path, institution.accessToken, Json::parse(R"({"city": null, "version": 2})"),
                           ServerHarness::newUuid());
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body["city"].is_null());
        reply = server.api("PATCH", path, institution.accessToken, Json::parse(R"({"legalName": "", "version": 3})"),
                           ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        // The refused edit before this left the record at version 3, so 3 is still the right one
        // to name. It also shows that false is stored as a value and not taken for a key left out.
        QCOMPARE(server.api("PATCH", path, institution.accessToken, Json::parse(R"({"active": false, "version": 3})"),
                            ServerHarness::newUuid()).body["active"], Json(false));
    }

    void anotherInstitutionsRecordIsUnknown_data() { addServerBackendRows(); }
    // Records are scoped to the institution of the token. To anybody else an existing id is
    // answered with 404, as if there were no such record; a 403 would confirm that it exists.
    void anotherInstitutionsRecordIsUnknown()
    {
        FETCH_SERVER(m_servers, server);
        const Institution owner = server.registerInstitution();
        const Institution other = server.registerInstitution();
        const JsonReply created = server.api("POST", QStringLiteral("/businesses"), owner.accessToken,
                                             businessBody(QStringLiteral("Privada Lda")), ServerHarness::newUuid());
        QCOMPARE(created.status, 201);
        const QString id = QString::fromStdString(created.body["id"].get<std::string>());

        // Version 1 is the current one, so a conflict cannot be the reason for the refusal.
        JsonReply reply = server.api("PATCH", QStringLiteral("/businesses/") + id, other.accessToken,
                                     Json::parse(R"({"city": "Xai-Xai", "version": 1})"), ServerHarness::newUuid());
        QCOMPARE(reply.status, 404);
        QVERIFY(!reply.raw.contains("Privada"));
        reply = server.api("DELETE", QStringLiteral("/businesses/") + id, other.accessToken, Json::object(),
                           ServerHarness::newUuid());
        QCOMPARE(reply.status, 404);
        // The same search is made twice on purpose. The owner's result of 1 proves that `q` does
        // match ids, so the 0 for the other institution comes from the scoping and not from a
        // search that finds nothing.
        reply = server.api("GET", QStringLiteral("/businesses?q=") + id, other.accessToken);
        QCOMPARE(totalOf(reply), 0);
        reply = server.api("GET", QStringLiteral("/businesses?q=") + id, owner.accessToken);
        QCOMPARE(totalOf(reply), 1);
    }

    void aRoleWithoutTheRightIsRefused_data() { addServerBackendRows(); }
    // The analyst may read but not create or delete, while the operator may do both. The
    // operator's requests are the control: the same kind of body and the same path succeed with
    // that token, so the 403 depends on the role alone.
    void aRoleWithoutTheRightIsRefused()
    {
        FETCH_SERVER(m_servers, server);
        const QString analyst = server.signInAs(QStringLiteral("analyst"));
        const QString operatorToken = server.signInAs(QStringLiteral("operator"));
        // An empty token would be answered with 401 later on, which would look like a fault in the
        // rights and not in the sign-in.
        QVERIFY(!analyst.isEmpty());
        QVERIFY(!operatorToken.isEmpty());

        JsonReply reply = server.api("POST", QStringLiteral("/businesses"), analyst,
                                     businessBody(QStringLiteral("Analista Lda")), ServerHarness::newUuid());
        QCOMPARE(reply.status, 403);
        QCOMPARE(reply.message(), QStringLiteral("Não possui permissão para esta operação."));

        reply = server.api("POST", QStringLiteral("/businesses"), operatorToken,
                           businessBody(QStringLiteral("Operador Lda")), ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);
        const QString path = QStringLiteral("/businesses/") + QString::fromStdString(reply.body["id"].get<std::string>());
        // The record still exists at this point, so the refusal cannot be mistaken for a missing
        // record.
        reply = server.api("DELETE", path, analyst, Json::object(), ServerHarness::newUuid());
        QCOMPARE(reply.status, 403);
        // Reading stays open to every member.
        QCOMPARE(server.api("GET", QStringLiteral("/businesses"), analyst).status, 200);
        QCOMPARE(server.api("GET", QStringLiteral("/payment-accounts"), analyst).status, 200);
        // Comes last because it removes the record. Its success also shows that the analyst's
        // refused request had left the record in place.
        reply = server.api("DELETE", path, operatorToken, Json::object(), ServerHarness::newUuid());
        QCOMPARE(reply.status, 200);
    }
};

QTEST_GUILESS_MAIN(ProtocolTest)
#include "protocol_test.moc"
