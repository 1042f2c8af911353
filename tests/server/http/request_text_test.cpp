/*
 * Checks the limits put on outside text and the form in which text reaches the log. The first
 * slots call the helpers directly: nestsDeeperThan for bracket depth, isCleanText for one text and
 * hasOnlyCleanTexts for a whole JSON value. A later slot goes through Request and Router to see
 * the same limits turned into errors with a status. The last two cover log escaping and the naming
 * of exceptions.
 */
#include "server/http/http_error.h"
#include "server/http/request.h"
#include "server/http/request_text.h"
#include "server/http/router.h"
#include "server/http/server_log.h"

#include <QtTest>
#include <stdexcept>

using namespace server;

// What outside text may hold (depth, control characters, UTF-8) and how the
// log writes what it is given.
class RequestTextTest : public QObject
{
    Q_OBJECT

private slots:
    void measuresNestingOutsideTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("tooDeep");
        QTest::newRow("flat") << QByteArray(R"({"a":[1,2,{"b":3}]})") << false;
        // These two rows fix the default limit: 64 open brackets are still allowed and the 65th is
        // too many.
        QTest::newRow("64 levels") << (QByteArray(64, '[') + QByteArray(64, ']')) << false;
        QTest::newRow("65 levels") << (QByteArray(65, '[') + QByteArray(65, ']')) << true;
        // Both kinds of bracket share one depth, 33 + 32 = 65, and nothing needs to close for the
        // text to be too deep.
        QTest::newRow("65 mixed") << (QByteArray(33, '[') + QByteArray(32, '{')) << true;
        QTest::newRow("brackets in a text") << (QByteArray("[\"") + QByteArray(500, '[') + "\"]") << false;
        // The raw literal is a bracket, a quote, a backslash and a quote. The backslash keeps that
        // second quote from ending the text, so the 500 braces after it are content and do not
        // count.
        QTest::newRow("escaped quote keeps the text open")
            << (QByteArray(R"(["\")") + QByteArray(500, '{') + "\"]") << false;
        // Closers with no opener must not disturb the count, for instance by wrapping it below
        // zero to a huge number. The 60 openers that follow stay under 64.
        QTest::newRow("unbalanced closers") << (QByteArray(100, ']') + QByteArray(60, '[')) << false;
    }
    void measuresNestingOutsideTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, tooDeep);
        QCOMPARE(nestsDeeperThan(text.toStdString()), tooDeep);
    }

    void judgesTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The two columns are the two values of isCleanText's flag: false for keys, true for
        // texts, which may also hold tabs and line breaks.
        QTest::addColumn<bool>("cleanAsKey");
        QTest::addColumn<bool>("cleanAsText");
        QTest::newRow("plain") << QByteArray("Ana Macuácua") << true << true;
        QTest::newRow("four-byte UTF-8") << QByteArray("\xf0\x9f\x99\x82") << true << true;
        // The length is needed because the constructor would otherwise stop at the NUL and test a
        // plain "a".
        QTest::newRow("NUL") << QByteArray("a\0b", 3) << false << false;
        QTest::newRow("unit separator") << QByteArray("a\x1f") << false << false;
        QTest::newRow("delete") << QByteArray("a\x7f") << false << false;
        QTest::newRow("tab") << QByteArray("a\tb") << false << true;
        QTest::newRow("line breaks") << QByteArray("a\r\nb") << false << true;
        QTest::newRow("lone continuation byte") << QByteArray("a\x80") << false << false;
        // Both overlong rows spell "/" (0x2F), which fits in one byte, with two and three bytes;
        // UTF-8 allows only the shortest form.
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false << false;
        QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << false << false;
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false << false;
        // These bytes would decode to U+110000, the first value past the end of Unicode.
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false << false;
        QTest::newRow("cut short") << QByteArray("\xc3") << false << false;
    }
    void judgesTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, cleanAsKey);
        QFETCH(bool, cleanAsText);
        const std::string value = text.toStdString();
        QCOMPARE(isCleanText(value, false), cleanAsKey);
        QCOMPARE(isCleanText(value, true), cleanAsText);
        Json asValue = Json::object();
        // Placing the value in an array inside an object makes the check go down through nested
        // values. As a key it is held to the stricter rule, so "a\tb" passes here and fails below.
        asValue["k"] = Json::array({value});
        Json asKey = Json::object();
        asKey[value] = 1;
        // nlohmann keeps the bytes it is given; the check sees them all.
        QCOMPARE(hasOnlyCleanTexts(asValue), cleanAsText);
        QCOMPARE(hasOnlyCleanTexts(asKey), cleanAsKey);
    }

    void requestsRefuseWhatTheyCannotHold()
    {
        const Request deep(Method::Post, "/x", {}, {}, std::string(100000, '[') + std::string(100000, ']'), {});
        try {
            deep.json();
            QFAIL("a body 100000 levels deep was read");
        } catch (const HttpError &error) {
            QCOMPARE(error.status(), 400);
            // Malformed JSON is also answered with 400, so the message is what shows that the
            // depth check refused the body.
            QCOMPARE(QString::fromStdString(error.message()), QStringLiteral("O pedido tem demasiados níveis encaixados."));
        }
        const Request withNul(Method::Post, "/x", {}, {}, R"({"a":{"b":["x\u0000"]}})", {});
        try {
            withNul.json();
            QFAIL("a NUL was read");
        } catch (const HttpError &error) {
            QCOMPARE(error.status(), 422);
        }
        QCOMPARE(Request(Method::Post, "/x", {}, {}, R"({"a":"linha\nlinha\t"})", {}).json()["a"],
                 Json("linha\nlinha\t"));

        // Each value is judged when it is asked for, so "ok" can be read although its neighbours
        // hold a NUL and a line break.
        const Request query(Method::Get, "/x", "q=ana%00&limit=%0A&ok=sim", {}, {}, {});
        QCOMPARE(query.query("ok"), std::optional<std::string>("sim"));
        QVERIFY_THROWS_EXCEPTION(BadRequest, query.query("q"));
        QVERIFY_THROWS_EXCEPTION(BadRequest, query.query("limit"));

        Router router;
        router.add(Method::Get, "/v1/things/{id}", [](Request &) { return Answer::noContent(); });
        QVERIFY(router.find(Method::Get, "/v1/things/abc").has_value());
        QVERIFY_THROWS_EXCEPTION(BadRequest, router.find(Method::Get, "/v1/things/a%00b"));
        // The line break sits where the route has a literal segment, yet the path is refused with
        // an exception instead of simply finding no route.
        QVERIFY_THROWS_EXCEPTION(BadRequest, router.find(Method::Get, "/v1/thi%0Angs/abc"));
        QVERIFY_THROWS_EXCEPTION(BadRequest, router.find(Method::Get, "/v1/things/%FF"));
    }

    void logValuesStayOnOneLine()
    {
        QCOMPARE(escapedForLog("/v1/me\n2026-01-01 forged\r"), std::string("/v1/me\\x0a2026-01-01 forged\\x0d"));
        // The five bytes are a, NUL, b, 0x7f and a backslash. Doubling the backslash keeps a typed
        // "\x0a" distinguishable from an escaped line break.
        QCOMPARE(escapedForLog(std::string("a\0b\x7f\\", 5)), std::string("a\\x00b\\x7f\\\\"));
        QCOMPARE(escapedForLog("Conceição"), std::string("Conceição"));
    }

    void unexpectedFailuresAreLoggedByKindOnly()
    {
        // The message carries an e-mail address, as a database error might. Comparing the whole
        // kind with the type name proves that none of it gets through.
        const std::runtime_error failure("duplicate key value (email)=(ana@exemplo.co.mz)");
        const std::string kind = failureKind(failure);
        QCOMPARE(kind, std::string("std::runtime_error"));
        const BadRequest refusal("x");
        QCOMPARE(failureKind(refusal), std::string("server::BadRequest"));
    }
};

QTEST_GUILESS_MAIN(RequestTextTest)
#include "request_text_test.moc"
