/*
 * Pins which keys a workspace role may open and how a scope changes that. RouteAccess joins a role
 * with an optional list of routes: without a list the role's default set decides, and with one the
 * list takes its place, except for the manager. The same object answers for single keys, gives the
 * set in force and picks the route to land on. RoleScope::fromJson is tested apart from it, mainly
 * for how it reads missing values and values of the wrong type.
 */
#include "features/workspace/domain/role_scope.h"
#include "features/workspace/domain/route_access.h"

#include <QTest>

// The role columns below hold this enum in a QVariant; the macro has to stand outside the class.
Q_DECLARE_METATYPE(WorkspaceRole)

class RouteAccessTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultSets_data();
    void defaultSets();
    void access_data();
    void access();
    void scopeNarrowsOnlyNonManagers();
    void firstAllowedRoute_data();
    void firstAllowedRoute();
    void scopeFromJson();
};

// Size, first key and last key describe each set without repeating it, so adding a key to a
// default set means changing its size here. WorkspaceRole::None is not a role without rights: it
// is expected to have the operator's 17 keys.
void RouteAccessTest::defaultSets_data()
{
    QTest::addColumn<WorkspaceRole>("role");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("manager") << WorkspaceRole::Manager << 67 << QStringLiteral("users")
                             << QStringLiteral("general-settings");
    QTest::newRow("analyst") << WorkspaceRole::Analyst << 19 << QStringLiteral("dashboard")
                             << QStringLiteral("home:requests-chart");
    QTest::newRow("guarantor") << WorkspaceRole::Guarantor << 10 << QStringLiteral("dashboard")
                               << QStringLiteral("home:quick-actions");
    QTest::newRow("operator") << WorkspaceRole::Operator << 17 << QStringLiteral("dashboard")
                              << QStringLiteral("home:requests-chart");
    QTest::newRow("none has the operator's") << WorkspaceRole::None << 17 << QStringLiteral("dashboard")
                                             << QStringLiteral("home:requests-chart");
}

void RouteAccessTest::defaultSets()
{
    QFETCH(WorkspaceRole, role);
    QFETCH(int, size);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const QStringList &routes = defaultRoutes(role);
    QCOMPARE(routes.size(), size);
    QCOMPARE(routes.first(), first);
    QCOMPARE(routes.last(), last);
    QCOMPARE(QSet<QString>(routes.begin(), routes.end()).size(), size); // no duplicates
    // Runs for every row, the manager's included, so no default set may bring in portfolio.
    QVERIFY(!routes.contains(QStringLiteral("portfolio")));
}

// All rows run without a scope, so the result depends on role and key alone.
void RouteAccessTest::access_data()
{
    QTest::addColumn<WorkspaceRole>("role");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("manager, admin") << WorkspaceRole::Manager << QStringLiteral("admin-users") << true;
    // The manager passes with a home: key that no list names. The operator needs the exact key:
    // home:clients passes and home:ageing does not.
    QTest::newRow("manager, any home: block") << WorkspaceRole::Manager << QStringLiteral("home:anything") << true;
    // The manager is still bound to a list for screens; only the home: prefix is open-ended.
    QTest::newRow("manager, portfolio") << WorkspaceRole::Manager << QStringLiteral("portfolio") << false;
    QTest::newRow("operator, clients") << WorkspaceRole::Operator << QStringLiteral("clients") << true;
    QTest::newRow("operator, financing") << WorkspaceRole::Operator << QStringLiteral("financing") << true;
    QTest::newRow("operator, products") << WorkspaceRole::Operator << QStringLiteral("products") << false;
    QTest::newRow("operator, listed home:") << WorkspaceRole::Operator << QStringLiteral("home:clients") << true;
    QTest::newRow("operator, unlisted home:") << WorkspaceRole::Operator << QStringLiteral("home:ageing") << false;
    QTest::newRow("analyst, approval") << WorkspaceRole::Analyst << QStringLiteral("credit-approval") << true;
    QTest::newRow("analyst, clients") << WorkspaceRole::Analyst << QStringLiteral("clients") << false;
    QTest::newRow("guarantor, guarantors") << WorkspaceRole::Guarantor << QStringLiteral("client-guarantors")
                                           << true;
    QTest::newRow("guarantor, requests") << WorkspaceRole::Guarantor << QStringLiteral("requests") << false;
    QTest::newRow("none, clients") << WorkspaceRole::None << QStringLiteral("clients") << true;
}

void RouteAccessTest::access()
{
    QFETCH(WorkspaceRole, role);
    QFETCH(QString, key);
    QFETCH(bool, allowed);
    QCOMPARE(RouteAccess(role, std::nullopt).allows(key), allowed);
}

// A scope replaces the default set instead of being added to it or intersected with it. That is
// why it can take away a key the role has by default and also grant one that it lacks.
void RouteAccessTest::scopeNarrowsOnlyNonManagers()
{
    const QStringList onlyClients{QStringLiteral("clients")};
    const RouteAccess operatorAccess(WorkspaceRole::Operator, onlyClients);
    QVERIFY(operatorAccess.allows(QStringLiteral("clients")));
    // The dashboard is the first key of the operator's default set, and it is lost because the
    // scope does not name it.
    QVERIFY(!operatorAccess.allows(QStringLiteral("dashboard")));
    QVERIFY(!operatorAccess.allows(QStringLiteral("home:overdue")));
    // The set in force and the role's own set stay apart: under a scope of one key, routes gives
    // that key while defaultRoutes still gives all 17.
    QCOMPARE(operatorAccess.routes(), onlyClients);
    QCOMPARE(operatorAccess.defaultRoutes().size(), 17);

    // A scope may widen a role too.
    const RouteAccess widened(WorkspaceRole::Guarantor, QStringList{QStringLiteral("portfolio")});
    QVERIFY(widened.allows(QStringLiteral("portfolio")));

    // An empty scope is in force as it is.
    QVERIFY(!RouteAccess(WorkspaceRole::Analyst, QStringList{}).allows(QStringLiteral("dashboard")));

    // The manager's routes are never narrowed.
    const RouteAccess manager(WorkspaceRole::Manager, onlyClients);
    // The scope is the one that left the operator with a single route, yet the manager keeps all
    // 67.
    QCOMPARE(manager.routes().size(), 67);
    QVERIFY(manager.allows(QStringLiteral("dashboard")));
    QVERIFY(manager.allows(QStringLiteral("home:ageing")));
}

// The scope column is an optional so that a row can tell no scope, where the defaults apply, from
// an empty scope, where nothing is allowed.
void RouteAccessTest::firstAllowedRoute_data()
{
    QTest::addColumn<WorkspaceRole>("role");
    QTest::addColumn<std::optional<QStringList>>("scope");
    QTest::addColumn<QString>("route");
    QTest::newRow("defaults") << WorkspaceRole::Operator << std::optional<QStringList>() << QStringLiteral("dashboard");
    QTest::newRow("scope of one screen")
        << WorkspaceRole::Operator << std::optional<QStringList>(QStringList{QStringLiteral("clients")})
        << QStringLiteral("clients");
    // The scope names home:overdue first, but such a key cannot be opened as a screen, so the
    // search moves on to documents.
    QTest::newRow("home: keys are no screens")
        << WorkspaceRole::Analyst
        << std::optional<QStringList>(QStringList{QStringLiteral("home:overdue"), QStringLiteral("documents")})
        << QStringLiteral("documents");
    // An empty scope refuses the dashboard too, yet it is returned so that there is a route to go
    // to. The result is therefore no proof of access; allows has to be asked for that.
    QTest::newRow("nothing allowed") << WorkspaceRole::Analyst << std::optional<QStringList>(QStringList{})
                                     << QStringLiteral("dashboard");
}

void RouteAccessTest::firstAllowedRoute()
{
    QFETCH(WorkspaceRole, role);
    QFETCH(std::optional<QStringList>, scope);
    QFETCH(QString, route);
    QCOMPARE(RouteAccess(role, scope).firstAllowedRoute(), route);
}

void RouteAccessTest::scopeFromJson()
{
    // The role text Avalista is read as Analyst. The routes mix strings, a number, a null and a
    // repeated entry to show how each is treated.
    const RoleScope analyst = RoleScope::fromJson(Json::parse(R"({"role": "Avalista",
        "routes": [1, "clients", "clients", null, "documents"], "grantable": ["a", "b"], "custom": true})"));
    QCOMPARE(analyst.role, WorkspaceRole::Analyst);
    // Entries that are not strings are turned into text, not dropped: 1 becomes "1" and null
    // becomes "null". The second clients goes, so five entries leave four in their first order.
    QCOMPARE(analyst.routes, (QStringList{QStringLiteral("1"), QStringLiteral("clients"), QStringLiteral("null"),
                                          QStringLiteral("documents")}));
    QCOMPARE(analyst.grantable, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QVERIFY(analyst.custom);

    // A null list and a missing one, here routes and grantable, both give an empty list.
    const RoleScope bare = RoleScope::fromJson(Json::parse(R"({"role": "operator", "routes": null, "custom": "true"})"));
    QCOMPARE(bare.role, WorkspaceRole::Operator);
    QVERIFY(bare.routes.isEmpty());
    QVERIFY(bare.grantable.isEmpty());
    QVERIFY(!bare.custom); // only the JSON true counts

    // A missing role is no error; it gives None, whose default set defaultSets_data pins.
    QCOMPARE(RoleScope::fromJson(Json::object()).role, WorkspaceRole::None);
}

QTEST_GUILESS_MAIN(RouteAccessTest)
#include "route_access_test.moc"
