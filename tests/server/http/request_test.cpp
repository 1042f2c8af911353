/*
 * Checks how a Request reads its parts: query values, headers and bearer token, JSON body and
 * route captures, and which received request ids requestIdFor keeps. Each slot builds its own
 * Request values, so the tests share no state and may run in any order. The two table-driven slots
 * take their rows from the _data slot of the same name, which Qt Test runs first. The other slots
 * state their input inline.
 */
#include "server/http/http_error.h"
#include "server/http/request.h"
#include "server/http/request_id.h"

#include <QtTest>

using namespace server;

class RequestTest : public QObject
{
    Q_OBJECT

private slots:
    void decodesQueryValues_data()
    {
        // Column names and types here must match the QFETCH calls in decodesQueryValues. The value
        // is an optional so that the "absent" row, which has none, differs from a name that is
        // present.
        QTest::addColumn<QString>("rawQuery");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("value");
        QTest::newRow("plain") << "q=ana" << "q" << std::optional<QString>(QStringLiteral("ana"));
        QTest::newRow("plus is a blank") << "q=ana+maria" << "q" << std::optional<QString>(QStringLiteral("ana maria"));
        // A plus has to become a blank before the escapes are decoded. In the other order %2B
        // would turn into "+" and then into a blank, giving " 258" instead of "+258".
        QTest::newRow("encoded plus stays a plus") << "q=%2B258" << "q" << std::optional<QString>(QStringLiteral("+258"));
        QTest::newRow("utf-8") << "q=Concei%C3%A7%C3%A3o" << "q" << std::optional<QString>(QStringLiteral("Conceição"));
        QTest::newRow("percent sign") << "q=100%25" << "q" << std::optional<QString>(QStringLiteral("100%"));
        QTest::newRow("malformed escape kept") << "q=%zz" << "q" << std::optional<QString>(QStringLiteral("%zz"));
        QTest::newRow("first of two") << "q=a&q=b" << "q" << std::optional<QString>(QStringLiteral("a"));
        QTest::newRow("among others") << "limit=3&q=x&offset=9" << "offset" << std::optional<QString>(QStringLiteral("9"));
        QTest::newRow("without value") << "q" << "q" << std::optional<QString>(QStringLiteral(""));
        QTest::newRow("absent") << "limit=3" << "q" << std::optional<QString>();
        // 0x71 is "q", so names are decoded before they are compared, just as values are.
        QTest::newRow("encoded name") << "%71=y" << "q" << std::optional<QString>(QStringLiteral("y"));
    }
    void decodesQueryValues()
    {
        QFETCH(QString, rawQuery);
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, value);
        const Request request(Method::Get, "/v1/x", rawQuery.toStdString(), {}, {}, {});
        const std::optional<std::string> found = request.query(name.toStdString());
        // Comparing presence first guards the dereference of value below: QCOMPARE leaves the slot
        // on a mismatch, so past this line both sides hold a text or neither does.
        QCOMPARE(found.has_value(), value.has_value());
        if (found)
            QCOMPARE(QString::fromStdString(*found), *value);
    }

    void readsHeadersAndBearerTokens()
    {
        // The header name is in upper case, the scheme in lower case, and there are blanks on both
        // sides of the token. header() must return the value untouched, while bearerToken()
        // ignores the case and trims to "abc.def".
        const Request request(Method::Get, "/v1/x", {}, {{"AUTHORIZATION", "bearer  abc.def "}, {"apikey", "k"}}, {}, {});
        QCOMPARE(request.header("authorization"), std::optional<std::string>("bearer  abc.def "));
        QCOMPARE(request.bearerToken(), std::optional<std::string>("abc.def"));
        QCOMPARE(request.header("x-missing"), std::optional<std::string>());
        const Request basic(Method::Get, "/v1/x", {}, {{"Authorization", "Basic abc"}}, {}, {});
        QCOMPARE(basic.bearerToken(), std::optional<std::string>());
        // A scheme followed only by blanks counts as no token, not as an empty one.
        const Request blank(Method::Get, "/v1/x", {}, {{"Authorization", "Bearer    "}}, {}, {});
        QCOMPARE(blank.bearerToken(), std::optional<std::string>());
    }

    void parsesJsonBodies()
    {
        QCOMPARE(Request(Method::Post, "/x", {}, {}, "", {}).json(), Json::object());
        QCOMPARE(Request(Method::Post, "/x", {}, {}, " \r\n", {}).json(), Json::object());
        QCOMPARE(Request(Method::Post, "/x", {}, {}, R"({"a":1})", {}).json()["a"], Json(1));
        // Building the Request outside the try block shows that a bad body is refused only when
        // json() is called.
        const Request broken(Method::Post, "/x", {}, {}, R"({"a":)", {});
        try {
            broken.json();
            QFAIL("malformed JSON was accepted");
        } catch (const HttpError &error) {
            QCOMPARE(error.status(), 400);
            QVERIFY(!error.message().empty());
        }
    }

    void capturesByName()
    {
        Request request(Method::Get, "/v1/x/1/y/2", {}, {}, {}, {});
        // Names and values are paired by position, so "rid", the second name, yields "2". An
        // unknown name throws instead of returning an empty text.
        request.setCaptures({"id", "rid"}, {"1", "2"});
        QCOMPARE(request.capture("rid"), std::string("2"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, request.capture("other"));
    }

    void requestIds_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<bool>("kept");
        QTest::newRow("uuid") << "6f1f9c1e-8d2b-4c43-9a51-0f6a2b1c3d4e" << true;
        QTest::newRow("upper case uuid") << "6F1F9C1E-8D2B-4C43-9A51-0F6A2B1C3D4E" << true;
        QTest::newRow("too short") << "6f1f9c1e-8d2b-4c43-9a51-0f6a2b1c3d4" << false;
        // This text has 36 characters, the length of a real uuid, so length alone cannot decide:
        // the dashes must be in their places.
        QTest::newRow("no dashes") << "6f1f9c1e8d2b4c439a510f6a2b1c3d4eabcd" << false;
        QTest::newRow("text") << "hello" << false;
        // The first 36 characters form a valid uuid, so the check must cover the whole text and
        // not stop at a matching start.
        QTest::newRow("log injection") << "6f1f9c1e-8d2b-4c43-9a51-0f6a2b1c3d4e\nX" << false;
    }
    void requestIds()
    {
        QFETCH(QString, received);
        QFETCH(bool, kept);
        const std::string id = requestIdFor(received.toStdString());
        // A refused id must be replaced by another one, and the next check wants a uuid in both
        // cases.
        QCOMPARE(id == received.toStdString(), kept);
        QVERIFY(isUuidText(id));
        QVERIFY(requestIdFor(std::nullopt) != requestIdFor(std::nullopt));
    }
};

QTEST_GUILESS_MAIN(RequestTest)
#include "request_test.moc"
