/*
 * Sends malformed requests to running servers, one run per backend row, and checks how they are
 * refused, that refused writes leave no record, and that the log gains no forged line.
 * writeHeaders and nested build raw requests, while businessBody gives a valid write that a test
 * spoils in one place. The nesting and character tests also send ordinary requests that must
 * succeed, so a server refusing everything would fail them too.
 */
#include "support/server_pool.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

using namespace testing_support;

// Input meant to break the server rather than use it, black-box over HTTPS
// on both backends: bodies nested without end, NULs and control characters
// in bodies, paths and queries, broken UTF-8, and paths that try to write
// lines of their own into the log.
class HostileInputTest : public QObject
{
    Q_OBJECT

private:
    // The pool is a member, so its servers may carry records from one test method to the next.
    // Counts are therefore compared with a value read at the start of the test, not with fixed
    // numbers.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};

    // Every call makes a new idempotency key. Under a reused key the server could answer from the
    // earlier write instead of looking at the new body.
    static QList<std::pair<QByteArray, QByteArray>> writeHeaders(const QString &token)
    {
        return {{"Authorization", "Bearer " + token.toLatin1()},
                {"Content-Type", "application/json; charset=utf-8"},
                {"Idempotency-Key", ServerHarness::newUuid().toLatin1()}};
    }

    // Built as bytes, so the test itself needs no deep Json tree: nested(3) gives [[[1]]], and an
    // inner "{}" adds one more level.
    static QByteArray nested(int depth, const QByteArray &inner = "1")
    {
        return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
    }

    // Complete enough to be answered with 201 as it stands. A test that changes one field can thus
    // blame the refusal on that field alone.
    static Json businessBody()
    {
        Json body = Json::object();
        body["legalName"] = "Comercial Hostil Lda";
        body["tradingName"] = "Comercial";
        body["registrationNumber"] = "100200";
        body["taxNumber"] = "400123456";
        body["phone"] = "84 123 4567";
        body["address"] = "Av. 24 de Julho, Maputo";
        body["activity"] = "Comércio";
        body["representative"] = "Ana Macuácua";
        return body;
    }

    // The access log is written after the answer: wait for `needle`.
    static QString logOnceItHolds(ServerHarness &server, const QString &needle)
    {
        // Polls every 20 ms for up to 5 seconds. On a timeout the last log read is returned
        // without the needle, so the caller has to check for it again.
        QElapsedTimer waited;
        waited.start();
        QString log = server.serverLog();
        while (!log.contains(needle) && waited.elapsed() < 5000) {
            QThread::msleep(20);
            log = server.serverLog();
        }
        return log;
    }

private slots:
    void deepNestingIsRefusedAndTheServerStaysUp_data() { addServerBackendRows(); }
    void deepNestingIsRefusedAndTheServerStaysUp()
    {
        FETCH_SERVER(m_servers, server);
        const QString token = server.signInAs(QStringLiteral("manager"));
        QVERIFY(!token.isEmpty());

        // A keyed write: its body is fingerprinted before anything else.
        JsonReply reply = server.requestRaw("POST", QStringLiteral("/v1/businesses"), nested(100000),
                                            writeHeaders(token));
        QCOMPARE(reply.status, 400);
        // The message is compared as well as the status, because ordinary broken JSON may also be
        // answered with 400.
        QCOMPARE(reply.message(), QStringLiteral("O pedido tem demasiados níveis encaixados."));
        // Here the depth sits below an object key: one object, 80000 arrays and the inner object
        // make 80002 levels.
        reply = server.requestRaw("POST", QStringLiteral("/v1/businesses"),
                                  "{\"legalName\": " + nested(80000, "{}") + "}", writeHeaders(token));
        QCOMPARE(reply.status, 400);

        // Brackets inside texts are no nesting; 64 levels are still read.
        Json quoted = businessBody();
        // 200 opening brackets would pass the limit of 64 if the depth were counted without regard
        // to quotes.
        quoted["activity"] = std::string(200, '[');
        reply = server.api("POST", QStringLiteral("/businesses"), token, quoted, ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);
        reply = server.requestRaw("POST", QStringLiteral("/v1/businesses"), nested(64), writeHeaders(token));
        // An array is no business, so the write is refused either way. What matters is that the
        // reason is not the nesting, which the next check settles.
        QVERIFY2(reply.status == 422 || reply.status == 400, qPrintable(reply.message()));
        QVERIFY(reply.message() != QStringLiteral("O pedido tem demasiados níveis encaixados."));

        // The authentication routes parse their bodies the same way.
        reply = server.requestRaw("POST", QStringLiteral("/auth/v1/token?grant_type=password"), nested(100000),
                                  {{"apikey", server.publishableKey()}, {"Content-Type", "application/json"}});
        QCOMPARE(reply.status, 400);

        // An ordinary read with the same token shows that the server still answers after the deep
        // bodies.
        QCOMPARE(server.api("GET", QStringLiteral("/me"), token).status, 200);
    }

    void controlCharactersAreRefusedBeforeTheyGoFurther_data() { addServerBackendRows(); }
    void controlCharactersAreRefusedBeforeTheyGoFurther()
    {
        FETCH_SERVER(m_servers, server);
        const QString token = server.signInAs(QStringLiteral("manager"));
        // One row is enough, as the total counts the whole collection and not the page.
        const QString businessesBefore = QString::number(
            server.api("GET", QStringLiteral("/businesses?limit=1"), token).body["total"].get<qint64>());

        // A null key means that the control character goes into a member name instead of a value.
        struct BodyCase
        {
            const char *name;
            const char *key;
            std::string value;
        };
        // The texts with a NUL need an explicit length, since a string built from a plain literal
        // ends at the first NUL: 9 + 1 + 3 = 13 here, and 4 + 1 + 1 = 6 for the key below.
        const std::vector<BodyCase> bodies{
            {"NUL in a text", "legalName", std::string("Comercial\0Lda", 13)},
            {"start of heading", "legalName", "Comercial\x01Lda"},
            {"escape", "representative", "Ana\x1b[31m"},
            {"delete", "legalName", "Comercial\x7fLda"},
            {"NUL in a key", nullptr, {}},
        };
        for (const BodyCase &item : bodies) {
            Json body = businessBody();
            if (item.key)
                body[item.key] = item.value;
            else
                body[std::string("note\0x", 6)] = "texto";
            const JsonReply reply = server.api("POST", QStringLiteral("/businesses"), token, body,
                                               ServerHarness::newUuid());
            // The status is 422 and not 400 because the JSON is well formed and only its texts are
            // unacceptable.
            QVERIFY2(reply.status == 422, qPrintable(QLatin1String(item.name) + u": " + QString::number(reply.status)));
            QCOMPARE(reply.message(), QStringLiteral("O pedido contém caracteres não permitidos."));
        }
        // Raw bytes that are no UTF-8 never reach the parser's output.
        JsonReply reply = server.requestRaw("POST", QStringLiteral("/v1/businesses"),
                                            "{\"legalName\": \"Comercial \xff Lda\"}", writeHeaders(token));
        // The byte 0xFF cannot occur in UTF-8. Either status will do, so the test does not fix
        // which step refuses it.
        QVERIFY2(reply.status == 400 || reply.status == 422, qPrintable(QString::number(reply.status)));

        // Line breaks and tabs are part of free texts.
        Json multiline = businessBody();
        multiline["address"] = "Av. 24 de Julho\r\nMaputo\tBairro Central";
        reply = server.api("POST", QStringLiteral("/businesses"), token, multiline, ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);

        // Covers NUL, line feed and another control character in path or query, and two kinds of
        // broken UTF-8: bytes that never occur, and C3 followed by 28, which is no continuation
        // byte.
        for (const char *path : {"/v1/businesses/%00", "/v1/businesses?q=ana%00", "/v1/businesses?q=%0Aana",
                                 "/v1/businesses?q=%FF%FE", "/v1/businesses/%C3%28", "/v1/operations/chave%01"}) {
            // api() takes paths below /v1, so the first three characters are cut:
            // /v1/businesses/%00 becomes /businesses/%00.
            reply = server.api("GET", QString::fromLatin1(path).mid(3), token);
            QVERIFY2(reply.status == 400, qPrintable(QLatin1String(path) + u": " + QString::number(reply.status)));
            QCOMPARE(reply.message(), QStringLiteral("O endereço do pedido contém caracteres não permitidos."));
        }

        // The public sign-in and recovery routes as well, in their own error shape.
        const DemoCredentials manager = server.demoUser(QStringLiteral("manager"));
        Json signIn = Json::object();
        // The NUL is added as a counted string, because appending the literal "\0" would add
        // nothing.
        signIn["email"] = manager.email.toStdString() + std::string(1, '\0');
        signIn["password"] = manager.password.toStdString();
        reply = server.request("POST", QStringLiteral("/auth/v1/token?grant_type=password"), signIn,
                               {{"apikey", server.publishableKey()}});
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.body["msg"], Json("O pedido contém caracteres não permitidos."));
        Json recover = Json::object();
        recover["email"] = manager.email.toStdString() + "\x01";
        reply = server.request("POST", QStringLiteral("/auth/v1/recover"), recover,
                               {{"apikey", server.publishableKey()}});
        QCOMPARE(reply.status, 422);
        reply = server.request("GET", QStringLiteral("/auth/v1/verify?type=invite%00&token=x"));
        QCOMPARE(reply.status, 400);

        // Nothing of the refused writes was stored.
        reply = server.api("GET", QStringLiteral("/businesses?limit=1"), token);
        // The address with line breaks was the one write accepted, hence the one taken off: 7
        // before and 8 now is right.
        QCOMPARE(QString::number(reply.body["total"].get<qint64>() - 1), businessesBefore);

        // The manager's address was part of the refused sign-in and recovery bodies, and must not
        // turn up in the log in whatever case.
        const QString log = server.serverLog();
        QVERIFY2(!log.contains(manager.email, Qt::CaseInsensitive), qPrintable(log.right(2000)));
    }

    void aPathCannotForgeALogLine_data() { addServerBackendRows(); }
    void aPathCannotForgeALogLine()
    {
        FETCH_SERVER(m_servers, server);
        const QString marker = u"forged-"_qs + ServerHarness::newUuid().left(8);
        // Decoded, this is a line feed, a timestamp, the marker, a request with status 200 and a
        // carriage return: written raw, it would read as a log entry of its own.
        const QString path = u"/v1/me%0A2026-01-01T00:00:00.000Z%20"_qs + marker + u"%20GET%20/v1/me%20200%0D"_qs;
        const JsonReply reply = server.request("GET", path);
        QCOMPARE(reply.status, 400);

        const QString log = logOnceItHolds(server, marker);
        // Without this check a log lacking the marker would pass, since the loop below would skip
        // every line.
        QVERIFY2(log.contains(marker), qPrintable(log.right(2000)));
        // A raw line feed would split the entry here and leave the marker on a line that starts
        // with the forged timestamp.
        for (const QString &line : log.split(u'\n')) {
            if (!line.contains(marker))
                continue;
            // One line, the control characters escaped (decoded path) or
            // still percent-encoded (refused before decoding).
            QVERIFY2(!line.startsWith(u"2026-01-01T00:00:00.000Z"_qs), qPrintable(line));
            // Both the line feed and the carriage return must show in the same form, on the same
            // line as the marker.
            const bool escaped = line.contains(u"\\x0a"_qs) && line.contains(u"\\x0d"_qs);
            const bool encoded = line.contains(u"%0A"_qs) && line.contains(u"%0D"_qs);
            QVERIFY2(escaped || encoded, qPrintable(line));
        }
    }
};

QTEST_GUILESS_MAIN(HostileInputTest)
#include "hostile_input_test.moc"
