/*
 * Checks how the router picks a route for a method and path, what it captures, that it refuses
 * duplicates, and how it works out its largest body limit. The finds slot runs each table row
 * against a fresh sampleRouter and compares the pattern and the captures; it never calls a
 * handler. The other slots build small routers of their own.
 */
#include "server/http/router.h"

#include <QtTest>

using namespace server;

class RouterTest : public QObject
{
    Q_OBJECT

private:
    static Router sampleRouter()
    {
        Router router;
        const auto named = [](const char *name) {
            // The inner lambda copies the pointer, since handlers outlive the call to named. The
            // pointer stays valid because every name passed in is a string literal.
            return [name](Request &) { return Answer::ok(Json(name)); };
        };
        router.add(Method::Get, "/v1/businesses", named("list"));
        router.add(Method::Patch, "/v1/businesses/{id}", named("patch"));
        router.add(Method::Get, "/v1/operations/{key}", named("operation"));
        router.add(Method::Post, "/v1/operations/{key}/cancel", named("cancel"));
        // This pattern and the {id} one below both fit /v1/organizations/mine. The table expects
        // the literal one, with no captures.
        router.add(Method::Get, "/v1/organizations/mine", named("mine"));
        router.add(Method::Get, "/v1/organizations/{id}", named("organization"));
        return router;
    }

private slots:
    void finds_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("route");   // "" = none
        QTest::addColumn<QStringList>("captures");

        QTest::newRow("literal") << "GET" << "/v1/businesses" << "/v1/businesses" << QStringList{};
        QTest::newRow("capture") << "PATCH" << "/v1/businesses/abc" << "/v1/businesses/{id}" << QStringList{QStringLiteral("abc")};
        QTest::newRow("other method") << "POST" << "/v1/businesses" << "" << QStringList{};
        QTest::newRow("trailing slash is another path") << "GET" << "/v1/businesses/" << "" << QStringList{};
        // A capture needs at least one character, so the empty segment after the last slash does
        // not match {id}.
        QTest::newRow("empty capture") << "PATCH" << "/v1/businesses/" << "" << QStringList{};
        QTest::newRow("longer path") << "GET" << "/v1/businesses/x/y" << "" << QStringList{};
        QTest::newRow("capture decoded") << "GET" << "/v1/operations/a%20b" << "/v1/operations/{key}" << QStringList{QStringLiteral("a b")};
        // The path must be split at its slashes before it is decoded. Decoded first, a%2Fb would
        // become two segments and match no GET route.
        QTest::newRow("encoded slash stays in the segment")
            << "GET" << "/v1/operations/a%2Fb" << "/v1/operations/{key}" << QStringList{QStringLiteral("a/b")};
        QTest::newRow("two levels") << "POST" << "/v1/operations/k1/cancel" << "/v1/operations/{key}/cancel"
                                    << QStringList{QStringLiteral("k1")};
        QTest::newRow("literal wins over capture") << "GET" << "/v1/organizations/mine" << "/v1/organizations/mine"
                                                   << QStringList{};
        QTest::newRow("case matters") << "GET" << "/V1/businesses" << "" << QStringList{};
    }
    void finds()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, route);
        QFETCH(QStringList, captures);
        const Router router = sampleRouter();
        // The method name is dereferenced unchecked, so each row must use one that methodFromName
        // knows.
        const std::optional<RouteMatch> match = router.find(*methodFromName(method.toStdString()), path.toStdString());
        QCOMPARE(match.has_value(), !route.isEmpty());
        // A row that expects no route ends here, as there is no match to read a pattern or
        // captures from.
        if (!match)
            return;
        QCOMPARE(QString::fromStdString(match->route->pattern), route);
        QStringList found;
        for (const std::string &capture : match->captures)
            found << QString::fromStdString(capture);
        QCOMPARE(found, captures);
    }

    void refusesARouteTwice()
    {
        Router router;
        router.add(Method::Get, "/v1/x", [](Request &) { return Answer::noContent(); });
        // The same method and pattern fail at registration, not at the first request. The POST
        // below shows that the pattern alone may repeat.
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 router.add(Method::Get, "/v1/x", [](Request &) { return Answer::noContent(); }));
        router.add(Method::Post, "/v1/x", [](Request &) { return Answer::noContent(); });
    }

    void largestBodyLimitCoversEveryRoute()
    {
        Router router;
        router.add(Method::Get, "/a", [](Request &) { return Answer::noContent(); });
        // A route added without options counts with the default limit.
        QCOMPARE(router.largestBodyLimit(), kDefaultMaxBodyBytes);
        // 8u << 20 is 8,388,608 bytes. One route with a higher limit raises the result for the
        // whole router.
        router.add(Method::Post, "/b", [](Request &) { return Answer::noContent(); }, RouteOptions{8u << 20});
        QCOMPARE(router.largestBodyLimit(), std::size_t(8u << 20));
    }
};

QTEST_GUILESS_MAIN(RouterTest)
#include "router_test.moc"
