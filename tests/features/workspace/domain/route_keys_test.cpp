/*
 * Pins what a route key means for its screen: whether it loads its own data, shows metrics or a
 * search box, which endpoint it reads and which loading message it displays. The first table is
 * built from the manager's default routes and checked against kOwnData, so that set is covered key
 * by key. The other tables probe key families: report- and admin- keys load their own data
 * whatever follows the prefix, while a finance- key must be a known one. An unknown finance- key
 * is treated as a plain list, with a paged endpoint and a search box.
 */
#include "features/workspace/domain/route_access.h"
#include "features/workspace/domain/route_keys.h"

#include <QTest>

class RouteKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void everyDefaultKeyHasItsProperties_data();
    void everyDefaultKeyHasItsProperties();
    void familiesAndUnknownKeys_data();
    void familiesAndUnknownKeys();
    void endpoints_data();
    void endpoints();
    void labelTables();
    void loadingMessages_data();
    void loadingMessages();
    void searchBox_data();
    void searchBox();
};

namespace {

// The routes whose screens read their own data, as listed for the manager.
const QStringList kOwnData{
    QStringLiteral("audit"), QStringLiteral("products"), QStringLiteral("financing"),
    QStringLiteral("financial-analysis"), QStringLiteral("credit-approval"), QStringLiteral("credit-authorization"),
    QStringLiteral("credit-disbursement"), QStringLiteral("credit-status"), QStringLiteral("credit-restructuring"),
    QStringLiteral("loans"), QStringLiteral("contracts"), QStringLiteral("organization-settings"),
    QStringLiteral("settings"), QStringLiteral("credit-portfolio"), QStringLiteral("collections"),
    QStringLiteral("report-exports"), QStringLiteral("report-records"), QStringLiteral("report-letters"),
    QStringLiteral("report-bm"), QStringLiteral("report-credits"), QStringLiteral("report-clients"),
    QStringLiteral("report-financial"), QStringLiteral("report-misc"), QStringLiteral("finance-earnings"),
    QStringLiteral("finance-balances"), QStringLiteral("finance-reversals"), QStringLiteral("finance-income"),
    QStringLiteral("finance-expenses"), QStringLiteral("finance-disbursements"), QStringLiteral("finance-refunds"),
    QStringLiteral("finance-overdue"), QStringLiteral("finance-upcoming"), QStringLiteral("finance-assets"),
    QStringLiteral("admin-accounting"), QStringLiteral("admin-sync"), QStringLiteral("admin-aml"),
    QStringLiteral("admin-users"), QStringLiteral("admin-backup"), QStringLiteral("general-settings"),
};

} // namespace

// The rows come from the default set itself, so a key added there is tested at once. It is
// expected to load no data of its own until it is also listed in kOwnData.
void RouteKeysTest::everyDefaultKeyHasItsProperties_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("ownData");
    QTest::addColumn<bool>("metrics");
    // These three also have endpoints that are not paged lists, as endpoints_data shows.
    const QStringList metrics{QStringLiteral("dashboard"), QStringLiteral("simulator"), QStringLiteral("reports")};
    for (const QString &route : defaultRoutes(WorkspaceRole::Manager))
        QTest::newRow(qPrintable(route)) << route << kOwnData.contains(route) << metrics.contains(route);
    // In no default set, granted only by a scope.
    QTest::newRow("portfolio") << QStringLiteral("portfolio") << true << false;
}

// Both answers are compared for each key, so a key that gains a property by mistake fails just
// like one that loses it.
void RouteKeysTest::everyDefaultKeyHasItsProperties()
{
    QFETCH(QString, route);
    QFETCH(bool, ownData);
    QFETCH(bool, metrics);
    QCOMPARE(routeLoadsOwnData(route), ownData);
    QCOMPARE(routeShowsMetrics(route), metrics);
}

// Shows how far a prefix carries. Keys made up after report- and admin- still load their own data,
// but finance-payroll does not, because the finance family is a closed set.
void RouteKeysTest::familiesAndUnknownKeys_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("ownData");
    QTest::newRow("finance- but not a finance key") << QStringLiteral("finance-payroll") << false;
    QTest::newRow("report- unknown to every view") << QStringLiteral("report-anything") << true;
    QTest::newRow("admin- unknown to every view") << QStringLiteral("admin-anything") << true;
    QTest::newRow("pending") << QStringLiteral("pending") << false;
    QTest::newRow("generic list") << QStringLiteral("branches") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("home: block") << QStringLiteral("home:overdue") << false;
}

void RouteKeysTest::familiesAndUnknownKeys()
{
    QFETCH(QString, route);
    QFETCH(bool, ownData);
    QCOMPARE(routeLoadsOwnData(route), ownData);
    // No row here is a metrics screen, so the expected answer needs no column.
    QVERIFY(!routeShowsMetrics(route));
}

// Period, offset and search are passed for every row, so the rows also show what is ignored:
// dashboard drops the search text x, and simulator drops both the offset 50 and the period. Other
// keys become the path of a list with a page size of 50.
void RouteKeysTest::endpoints_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("path");
    const QString period = QStringLiteral("from=2027-03-01&to=2027-03-31");
    QTest::newRow("dashboard carries the period")
        << QStringLiteral("dashboard") << 0 << QStringLiteral("x") << QStringLiteral("/dashboard?") + period;
    QTest::newRow("simulator without period") << QStringLiteral("simulator") << 50 << QString()
                                              << QStringLiteral("/dashboard");
    QTest::newRow("reports") << QStringLiteral("reports") << 0 << QString() << QStringLiteral("/reports/portfolio");
    // Trimming has to come before encoding. The outer spaces vanish and the inner one becomes a
    // plus, giving Ana+Lopes; in the reverse order the outer spaces would be sent as plus signs.
    QTest::newRow("trimmed search, inner space as plus")
        << QStringLiteral("requests") << 50 << QStringLiteral("  Ana Lopes ")
        << QStringLiteral("/requests?limit=50&offset=50&q=Ana+Lopes");
    QTest::newRow("empty search still sends q") << QStringLiteral("clients") << 0 << QString()
                                                << QStringLiteral("/clients?limit=50&offset=0&q=");
    // A plus stands for a space in the query, so a typed plus must go out as %2B. A bare ampersand
    // would end the value of q and start another parameter, hence %26.
    QTest::newRow("reserved characters stay in the text")
        << QStringLiteral("clients") << 0 << QStringLiteral("a+b&c=d") << QStringLiteral("/clients?limit=50&offset=0&q=a%2Bb%26c%3Dd");
    // Each UTF-8 byte is escaped by itself: ç is C3 A7 and ã is C3 A3, so the two letters take
    // four escapes.
    QTest::newRow("accents as UTF-8") << QStringLiteral("clients") << 100 << QStringLiteral("Conceição")
                                      << QStringLiteral("/clients?limit=50&offset=100&q=Concei%C3%A7%C3%A3o");
    QTest::newRow("unknown finance- key is a list") << QStringLiteral("finance-payroll") << 0 << QString()
                                                    << QStringLiteral("/finance-payroll?limit=50&offset=0&q=");
}

void RouteKeysTest::endpoints()
{
    QFETCH(QString, route);
    QFETCH(int, offset);
    QFETCH(QString, search);
    QFETCH(QString, path);
    // The period must equal the text in endpoints_data, as the dashboard row expects it back
    // unchanged.
    QCOMPARE(routeEndpoint(route, offset, QStringLiteral("from=2027-03-01&to=2027-03-31"), search), path);
}

// Checks that the label tables and the predicates agree, since a key added to one but not to the
// other would get a label without the matching behaviour.
void RouteKeysTest::labelTables()
{
    QCOMPARE(financeRouteLabels().size(), 10);
    QCOMPARE(reportRouteLabels().size(), 8);
    QCOMPARE(financeRouteLabel(QStringLiteral("finance-upcoming")), QStringLiteral("A vencer"));
    QCOMPARE(reportRouteLabel(QStringLiteral("report-bm")), QStringLiteral("Carta para BM"));
    // This key has no label although routeLoadsOwnData accepts it, so a caller must be ready for
    // an empty label on a report- key.
    QCOMPARE(reportRouteLabel(QStringLiteral("report-anything")), QString());
    for (const auto &[route, label] : financeRouteLabels())
        QVERIFY2(isFinanceRoute(route) && routeLoadsOwnData(route), qPrintable(route));
    // The loop shows that each labelled key is a finance route; this shows that the prefix alone
    // is not enough.
    QVERIFY(!isFinanceRoute(QStringLiteral("finance-payroll")));
    QCOMPARE(creditStageRoutes().size(), 7);
    // The stage keys have no prefix in common, loans and contracts being examples in use
    // elsewhere, so the list and isCreditStageRoute are held together here.
    for (const QString &route : creditStageRoutes())
        QVERIFY2(isCreditStageRoute(route) && routeLoadsOwnData(route), qPrintable(route));
}

// Keys may share a message: collections uses the one for payments, and finance-balances the one
// for accounts. A key without a text of its own gets the general one, even a known key such as
// finance-overdue.
void RouteKeysTest::loadingMessages_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("message");
    QTest::newRow("clients") << QStringLiteral("clients") << QStringLiteral("A carregar clientes…");
    QTest::newRow("products") << QStringLiteral("products") << QStringLiteral("A carregar produtos de crédito…");
    QTest::newRow("collections shares payments") << QStringLiteral("collections")
                                                 << QStringLiteral("A carregar pagamentos…");
    QTest::newRow("balances share accounts") << QStringLiteral("finance-balances")
                                             << QStringLiteral("A carregar contas financeiras…");
    QTest::newRow("admin-users") << QStringLiteral("admin-users") << QStringLiteral("A carregar utilizadores…");
    QTest::newRow("roles") << QStringLiteral("roles") << QStringLiteral("A carregar perfis e permissões…");
    QTest::newRow("any other key") << QStringLiteral("finance-overdue") << QStringLiteral("A carregar dados…");
}

void RouteKeysTest::loadingMessages()
{
    QFETCH(QString, route);
    QFETCH(QString, message);
    QCOMPARE(loadingMessageForRoute(route), message);
}

// Loading its own data does not decide whether a screen has the box: credit-approval and loans do
// both, while products loads its own data and has no box.
void RouteKeysTest::searchBox_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("shown");
    QTest::newRow("clients") << QStringLiteral("clients") << true;
    QTest::newRow("credit stage") << QStringLiteral("credit-approval") << true;
    QTest::newRow("loans") << QStringLiteral("loans") << true;
    QTest::newRow("accounting periods") << QStringLiteral("accounting-periods") << true;
    QTest::newRow("generic list") << QStringLiteral("branches") << true;
    // The endpoint of this key takes a search text, so the box belongs to it, whereas the known
    // key finance-overdue goes without.
    QTest::newRow("unknown finance- key is a list") << QStringLiteral("finance-payroll") << true;
    QTest::newRow("finance key") << QStringLiteral("finance-overdue") << false;
    QTest::newRow("admin") << QStringLiteral("admin-users") << false;
    QTest::newRow("report") << QStringLiteral("report-bm") << false;
    QTest::newRow("dashboard") << QStringLiteral("dashboard") << false;
    QTest::newRow("risk-scores") << QStringLiteral("risk-scores") << false;
    QTest::newRow("general-settings") << QStringLiteral("general-settings") << false;
    QTest::newRow("products") << QStringLiteral("products") << false;
}

void RouteKeysTest::searchBox()
{
    QFETCH(QString, route);
    QFETCH(bool, shown);
    QCOMPARE(routeShowsSearchBox(route), shown);
}

QTEST_GUILESS_MAIN(RouteKeysTest)
#include "route_keys_test.moc"
