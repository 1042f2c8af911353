/*
 * Sends handwritten requests over TLS to one real server process and checks the answers and the
 * moment the connection ends. initTestCase starts the server with short deadlines, and the tests
 * share it through m_server, so each must leave it able to serve the next. Tests with one request
 * and one answer mostly use exchange(); those that need several steps on a connection hold a
 * RawTlsConnection themselves. The functions ending in _data supply the rows for the test of the
 * same name.
 */
#include "raw_connection.h"
#include "support/server_harness.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace testing_support;

// The HTTP side of the real server, byte for byte over TLS: what requests
// without a length mean, chunked and pipelined requests, the size limits and
// the deadlines, and that one port serves one server only.
class HttpWireTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServerHarness> m_server;

    int port() const { return m_server->rootUrl().port(); }

    // Leaves out the blank line that ends a head: the caller adds it, either after the result or
    // at the end of extra. Each header line in extra must bring its own line ending.
    static QByteArray head(const QByteArray &method, const QByteArray &target, const QByteArray &extra = {})
    {
        return method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra;
    }

    // Uses a new connection for each call, which the destructor closes on return. If connecting or
    // sending fails, the answer is an empty one, so the failure shows up in the caller's
    // comparison.
    RawAnswer exchange(const QByteArray &bytes)
    {
        RawTlsConnection connection;
        if (!connection.open(port()) || !connection.send(bytes))
            return {};
        return connection.readAnswer();
    }

    // The last argument turns exceptions off: a body that is not JSON gives a discarded value
    // instead of a parse error thrown through the test.
    static Json jsonOf(const RawAnswer &answer)
    {
        return Json::parse(answer.body.toStdString(), nullptr, false);
    }

private slots:
    void initTestCase()
    {
        // Short deadlines so that the tests of them end quickly.
        Json configuration = Json::object();
        // These deadlines hold for every test of the class, so none may pause for 1.5 seconds in
        // the middle of a request it wants answered.
        configuration["handshakeTimeoutMs"] = 1500;
        configuration["headTimeoutMs"] = 1500;
        configuration["idleTimeoutMs"] = 1500;
        configuration["bodyTimeoutMs"] = 1500;
        m_server = std::make_unique<ServerHarness>(ServerBackend::Sqlite, ServerHarnessOptions{configuration, true});
        // When initTestCase fails, Qt Test runs none of the test functions, so they can use
        // m_server without checking it.
        QVERIFY2(m_server->isReady(), qPrintable(m_server->failure()));
    }

    void cleanupTestCase() { m_server.reset(); }

    // No Content-Length and no Transfer-Encoding: an empty body, routed
    // like any other request.
    void requestsWithoutLengthHaveAnEmptyBody_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // The message matters as much as the 400: it asks for the kind of fault, so the request
        // got past the HTTP parsing, whose own refusal reads differently (see limits_data).
        QTest::newRow("POST to a route") << QByteArray("POST") << QByteArray("/_test/faults") << 400
                                         << QStringLiteral("Indique o tipo de falha.");
        QTest::newRow("DELETE to a route") << QByteArray("DELETE") << QByteArray("/_test/faults") << 200 << QString();
        QTest::newRow("POST to no route") << QByteArray("POST") << QByteArray("/v1/nada") << 404
                                          << QStringLiteral("Cannot POST /v1/nada");
        QTest::newRow("PUT to no route") << QByteArray("PUT") << QByteArray("/v1/nada") << 404
                                         << QStringLiteral("Cannot PUT /v1/nada");
        // An empty message in a row means that the text is not compared, only the status.
        QTest::newRow("PATCH needs a token") << QByteArray("PATCH") << QByteArray("/v1/me") << 401 << QString();
    }
    void requestsWithoutLengthHaveAnEmptyBody()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        QFETCH(QString, message);
        const RawAnswer answer = exchange(head(method, target) + "\r\n");
        QCOMPARE(answer.status, status);
        // The request carried no id, so the server has to supply one, on failures too.
        QVERIFY(!answer.headers.value("x-request-id").isEmpty());
        if (!message.isEmpty())
            QCOMPARE(QString::fromStdString(jsonOf(answer).value("message", std::string())), message);
    }

    // The two bodyless writes the client sends: signing out and cancelling an operation.
    void signOutAndCancelWithoutBody()
    {
        const QString token = m_server->signInAs(QStringLiteral("manager"));
        QVERIFY(!token.isEmpty());
        const QByteArray bearer = "Authorization: Bearer " + token.toLatin1() + "\r\n";
        // The id was made just now, so no operation has been sent under it; cancelling it still
        // has to succeed.
        RawAnswer answer = exchange(head("POST", "/v1/operations/" + ServerHarness::newUuid().toLatin1() + "/cancel",
                                         bearer) + "\r\n");
        QCOMPARE(answer.status, 200);
        QCOMPARE(jsonOf(answer).value("status", std::string()), std::string("cancelled"));
        // Signing out comes second because both requests use the same token.
        answer = exchange(head("POST", "/auth/v1/logout", "apikey: " + m_server->publishableKey() + "\r\n" + bearer)
                          + "\r\n");
        QVERIFY2(answer.status == 204, answer.body.constData());
    }

    void chunkedBody()
    {
        const DemoCredentials manager = m_server->demoUser(QStringLiteral("manager"));
        const QByteArray json = QByteArray::fromStdString(
            Json{{"email", manager.email.toStdString()}, {"password", manager.password.toStdString()}}.dump());
        // The two halves cover every byte even when the size is odd: 51 bytes split into 25 and
        // 26. Chunk sizes are written in hexadecimal, here 19 and 1a.
        const qsizetype half = json.size() / 2;
        QByteArray chunked;
        for (const QByteArray &piece : {json.left(half), json.mid(half)})
            chunked += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        // A chunk of size zero and a blank line end the body; without them the server would go on
        // waiting for more.
        chunked += "0\r\n\r\n";
        const RawAnswer answer = exchange(head("POST", "/auth/v1/token?grant_type=password",
                                               "apikey: " + m_server->publishableKey()
                                                   + "\r\nContent-Type: application/json\r\n"
                                                     "Transfer-Encoding: chunked\r\n\r\n")
                                          + chunked);
        QCOMPARE(answer.status, 200);
        // Half of the JSON would not parse, so a token shows that the chunks were joined again.
        QVERIFY(jsonOf(answer).contains("access_token"));
    }

    void bodyAfterTheGoAhead()
    {
        RawTlsConnection connection;
        QVERIFY(connection.open(port()));
        const QByteArray body = R"({"kind": "nonsense"})";
        // Only the head goes out here. The body is held back until the server has answered 100.
        QVERIFY(connection.send(head("POST", "/_test/faults", "Expect: 100-continue\r\nContent-Length: "
                                                                   + QByteArray::number(body.size()) + "\r\n\r\n")));
        // The interim answer has no body, so readAnswer stops after its head and the next call
        // begins at the final answer.
        QCOMPARE(connection.readAnswer().status, 100);
        QVERIFY(connection.send(body));
        const RawAnswer answer = connection.readAnswer();
        QCOMPARE(answer.status, 400);
        // This text is about an unknown kind, not a missing one, which proves that the late body
        // was read.
        QCOMPARE(QString::fromStdString(jsonOf(answer).value("message", std::string())),
                 QStringLiteral("Tipo de falha desconhecido."));
    }

    void pipelinedRequestsAnswerInOrder()
    {
        RawTlsConnection connection;
        QVERIFY(connection.open(port()));
        const QByteArray first = "11111111-1111-4111-8111-111111111111";
        const QByteArray second = "22222222-2222-4222-8222-222222222222";
        // Both requests leave in one send. Their different ids and statuses (401 and 404) show
        // which answer belongs to which request.
        QVERIFY(connection.send(head("GET", "/v1/me", "x-request-id: " + first + "\r\n\r\n")
                                + head("GET", "/v1/nada", "x-request-id: " + second + "\r\n\r\n")));
        RawAnswer answer = connection.readAnswer();
        QCOMPARE(answer.status, 401);
        QCOMPARE(answer.headers.value("x-request-id"), first);
        answer = connection.readAnswer();
        QCOMPARE(answer.status, 404);
        QCOMPARE(answer.headers.value("x-request-id"), second);
    }

    void unknownMethod()
    {
        // A method the server does not know is no malformed request: it gets the usual answer for
        // a missing route, with its name in it.
        const RawAnswer answer = exchange(head("BREW", "/v1/me") + "\r\n");
        QCOMPARE(answer.status, 404);
        QCOMPARE(jsonOf(answer), Json::parse(R"({"message":"Cannot BREW /v1/me"})"));
    }

    void limits_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // 20 KiB is 20480 bytes in this one header, above the 16384 that the row name gives as the
        // limit.
        const QByteArray bigHeader = "X-Filler: " + QByteArray(20 * 1024, 'a') + "\r\n";
        QTest::newRow("head over 16 KiB") << head("GET", "/v1/me", bigHeader) + "\r\n" << 431
                                          << QStringLiteral("O cabeçalho do pedido é demasiado grande.");
        // Only one byte of the announced 5000000 is sent, so the refusal has to come from the
        // length alone, without waiting for the body.
        QTest::newRow("announced body over the limit")
            << head("POST", "/v1/businesses", "Content-Type: application/json\r\nContent-Length: 5000000\r\n\r\n") + "{"
            << 413 << QStringLiteral("O pedido é demasiado grande.");
        // No chunk announces the total, so the server must add up what arrives: 20 chunks of 65536
        // bytes make 1310720.
        QByteArray chunks;
        for (int i = 0; i < 20; ++i)
            chunks += QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, ' ') + "\r\n";
        QTest::newRow("chunked body over the limit")
            << head("POST", "/v1/businesses", "Transfer-Encoding: chunked\r\n\r\n") + chunks + "0\r\n\r\n" << 413
            << QStringLiteral("O pedido é demasiado grande.");
        QTest::newRow("unreadable request line") << QByteArray("GET /v1/me HTTP/9.x\r\n\r\n") << 400
                                                 << QStringLiteral("O pedido não é válido.");
    }
    void limits()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QString, message);
        RawTlsConnection connection;
        QVERIFY(connection.open(port()));
        connection.send(request);   // may be cut short once the server has refused
        const RawAnswer answer = connection.readAnswer();
        QCOMPARE(answer.status, status);
        QCOMPARE(QString::fromStdString(jsonOf(answer).value("message", std::string())), message);
        QVERIFY(!answer.headers.value("x-request-id").isEmpty());
        // What is left of a refused request cannot be told from the start of a new one, so the
        // connection has to end after the answer.
        QVERIFY(connection.closesWithin(10000));
        // The server goes on.
        QCOMPARE(m_server->request("GET", QStringLiteral("/v1/me")).status, 401);
    }

    void bodyOverTheLimitFromAnOrdinaryClient()
    {
        // 2 MiB of blanks from the harness's own client, which must still see the 413 and its
        // message although it was refused because of the body it was sending.
        const JsonReply reply = m_server->requestRaw("POST", QStringLiteral("/v1/businesses"),
                                                     QByteArray(2 * 1024 * 1024, ' '),
                                                     {{"Content-Type", "application/json"}});
        QVERIFY2(reply.status == 413, qPrintable(reply.networkError));
        QCOMPARE(reply.message(), QStringLiteral("O pedido é demasiado grande."));
    }

    void slowClientsAreClosedAtTheirDeadline_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("half a head") << QByteArray("GET /v1/me HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        // 100 bytes are announced and 7 sent, so the server is left waiting for the other 93.
        QTest::newRow("half a body") << head("POST", "/_test/faults", "Content-Length: 100\r\n\r\n") + "{\"kind\"";
        QTest::newRow("nothing after the handshake") << QByteArray();
    }
    void slowClientsAreClosedAtTheirDeadline()
    {
        QFETCH(QByteArray, sent);
        RawTlsConnection connection;
        QVERIFY(connection.open(port()));
        QVERIFY(sent.isEmpty() || connection.send(sent));
        // The wait is far longer than the 1.5 second deadlines, to leave room for a slow machine.
        // Bytes that arrive before the end, such as an answer, are skipped.
        QVERIFY(connection.closesWithin(20000));
    }

    void noHandshakeIsClosedAtItsDeadline()
    {
        // A bare TCP connection, because RawTlsConnection::open would do the very handshake that
        // has to be missing here.
        const int socket = connectLoopback(port());
        QVERIFY(socket >= 0);
        QVERIFY(closesWithin(socket, 20000));
        ::close(socket);
    }

    void aSecondServerOnThePortIsRefused()
    {
        QProcess second;
        // The second process gets the data folder of the running server and no port on its command
        // line.
        second.start(ServerHarness::serverBinary(),
                     {QStringLiteral("serve"), QStringLiteral("--data"),
                      QDir(m_server->dataFolder()).filePath(QStringLiteral("data"))});
        // A second server that did start would keep running and fail here after a minute; the
        // QProcess destructor then kills it.
        QVERIFY(second.waitForFinished(60000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        const QString error = QString::fromUtf8(second.readAllStandardError());
        QVERIFY2(error.contains(QStringLiteral("already in use")), qPrintable(error));
        // The first server keeps every connection.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(m_server->request("GET", QStringLiteral("/v1/me")).status, 401);
    }
};

QTEST_GUILESS_MAIN(HttpWireTest)
#include "http_wire_test.moc"
