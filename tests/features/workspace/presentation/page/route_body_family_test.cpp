/*
 * Checks the pure decisions behind the page's body: which family of screen a route gets, which
 * argument goes with it, whether a route already has something to show, and the width classes. The
 * family comes from the route key together with three state flags, and the argument is then worked
 * out from the route and its family. Most cases are table rows, and the last check of
 * somethingShown walks the manager's default routes so that a route added there is covered without
 * a new row. No widget is built.
 */
#include "features/workspace/domain/route_access.h"
#include "features/workspace/presentation/page/route_body_family.h"
#include "features/workspace/presentation/page/workspace_width.h"

#include <QTest>

// Needed so that the expected family can be a column of the data table and be read back with
// QFETCH.
Q_DECLARE_METATYPE(RouteBodyFamily)

class RouteBodyFamilyTest : public QObject
{
    Q_OBJECT

private slots:
    void router_data();
    void router();
    void arguments_data();
    void arguments();
    void somethingShown();
    void widths_data();
    void widths();
};

// The three flags are the fields of RouteBodyState, in the same order: loading, shown, failed. The
// rows cover how the flags bend the choice as well as the plain mapping from route to family.
void RouteBodyFamilyTest::router_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<RouteBodyFamily>("family");
    using F = RouteBodyFamily;
    // The placeholder needs both conditions, loading and nothing shown. The next row has something
    // to show and keeps its own body, and the credit stage after it skips the placeholder even
    // with nothing shown.
    QTest::newRow("loading, nothing shown") << "products" << true << false << false << F::loading;
    QTest::newRow("loading with something shown") << "dashboard" << true << true << false << F::dashboard;
    QTest::newRow("credit stage never waits") << "credit-approval" << true << false << false << F::creditStages;
    QTest::newRow("risk centre") << "risk-scores" << false << true << false << F::riskCenter;
    // Only the risk centre has a family of its own for failure. A generic list that failed stays a
    // recordList, as the last row shows.
    QTest::newRow("risk centre failed") << "risk-scores" << false << false << true << F::riskError;
    QTest::newRow("audit") << "audit" << false << false << false << F::audit;
    QTest::newRow("loans") << "loans" << false << false << false << F::portfolio;
    QTest::newRow("portfolio") << "portfolio" << false << false << false << F::portfolio;
    QTest::newRow("collections") << "collections" << false << false << false << F::collections;
    QTest::newRow("products") << "products" << false << false << false << F::products;
    QTest::newRow("earnings") << "finance-earnings" << false << false << false << F::earnings;
    QTest::newRow("finance") << "finance-overdue" << false << false << false << F::finance;
    // The finance- prefix alone is not enough: a key that is not known falls back to the generic
    // list. The report- prefix is treated differently, since report-anything still gives the
    // report family.
    QTest::newRow("unknown finance- key") << "finance-payroll" << false << false << false << F::recordList;
    QTest::newRow("report") << "report-anything" << false << false << false << F::report;
    QTest::newRow("admin") << "admin-backup" << false << false << false << F::admin;
    QTest::newRow("settings") << "organization-settings" << false << false << false << F::settings;
    QTest::newRow("general settings") << "general-settings" << false << false << false << F::settings;
    QTest::newRow("clients") << "co-signers" << false << true << false << F::clients;
    QTest::newRow("simulator") << "simulator" << false << true << false << F::simulator;
    QTest::newRow("reports summary") << "reports" << false << true << false << F::reportsSummary;
    QTest::newRow("pending while loading but shown") << "pending" << true << true << false << F::pending;
    QTest::newRow("accounting periods") << "accounting-periods" << false << true << false << F::accountingPeriods;
    QTest::newRow("generic list") << "branches" << false << true << false << F::recordList;
    QTest::newRow("failed generic list") << "branches" << false << false << true << F::recordList;
}

void RouteBodyFamilyTest::router()
{
    QFETCH(QString, route);
    QFETCH(bool, loading);
    QFETCH(bool, shown);
    QFETCH(bool, failed);
    QFETCH(RouteBodyFamily, family);
    // The flags are passed by position, so a change in the field order of RouteBodyState would mix
    // them up without a compile error: all three are bool.
    QCOMPARE(routeBodyFamily(route, RouteBodyState{loading, shown, failed}), family);
}

void RouteBodyFamilyTest::arguments_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("argument");
    QTest::newRow("finance label") << "finance-balances" << "Saldos";
    QTest::newRow("report title") << "report-bm" << "Carta para BM";
    // A report key without a title of its own falls back to a general one instead of an empty
    // text.
    QTest::newRow("report without title") << "report-anything" << "Créditos";
    // The admin argument is the key without its prefix: admin-backup gives backup.
    QTest::newRow("admin section") << "admin-backup" << "backup";
    // The credit routes keep one screen: no argument tells them apart.
    QTest::newRow("credit stage") << "credit-status" << "";
    QTest::newRow("another credit stage") << "financing" << "";
    QTest::newRow("general settings") << "general-settings" << "general";
    QTest::newRow("institution settings") << "organization-settings" << "";
    QTest::newRow("list") << "branches" << "";
}

void RouteBodyFamilyTest::arguments()
{
    QFETCH(QString, route);
    QFETCH(QString, argument);
    // The family is worked out first, from an empty state, because the argument depends on it. The
    // two calls must agree on the route.
    QCOMPARE(routeBodyArgument(route, routeBodyFamily(route, {})), argument);
}

// Each route looks at one of the three flags: dashboard at the first, pending at the second and
// clients at the third. Every route is tried twice, once with only its own flag set and once with
// only the other two, so reading the wrong flag fails both ways.
void RouteBodyFamilyTest::somethingShown()
{
    QVERIFY(routeShowsSomething(QStringLiteral("dashboard"), true, false, false));
    QVERIFY(!routeShowsSomething(QStringLiteral("dashboard"), false, true, true));
    QVERIFY(routeShowsSomething(QStringLiteral("pending"), false, true, false));
    QVERIFY(!routeShowsSomething(QStringLiteral("pending"), true, false, true));
    QVERIFY(routeShowsSomething(QStringLiteral("clients"), false, false, true));
    QVERIFY(!routeShowsSomething(QStringLiteral("clients"), true, true, false));
    // Every key of the manager's set reaches a body without the placeholder
    // once the controller is done.
    for (const QString &route : defaultRoutes(WorkspaceRole::Manager))
        QVERIFY2(routeBodyFamily(route, {}) != RouteBodyFamily::loading, qPrintable(route));
}

// The same limits as in the top bar: wide from 1000, compact below 720, narrow below 520. The
// columns here run wide, compact, narrow, which is the field order used in the comparison below.
void RouteBodyFamilyTest::widths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("narrow");
    QTest::newRow("1000 docks") << 1000 << true << false << false;
    QTest::newRow("999 is a drawer") << 999 << false << false << false;
    QTest::newRow("720 is not compact") << 720 << false << false << false;
    QTest::newRow("719 compact") << 719 << false << true << false;
    QTest::newRow("520 not narrow") << 520 << false << true << false;
    QTest::newRow("519 narrow") << 519 << false << true << true;
}

void RouteBodyFamilyTest::widths()
{
    QFETCH(int, width);
    QFETCH(bool, wide);
    QFETCH(bool, compact);
    QFETCH(bool, narrow);
    QCOMPARE(WorkspaceWidth::of(width), (WorkspaceWidth{wide, compact, narrow}));
}

// QCoreApplication is enough because only values are compared. A test that creates a widget here
// would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(RouteBodyFamilyTest)
#include "route_body_family_test.moc"
