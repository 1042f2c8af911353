/*
 * Pins the lookups that tie workspace areas, routes, submenu labels, page titles, sections and
 * icons together, plus the month arithmetic of the dashboard period. Most checks are table driven:
 * Qt Test calls the slot ending in _data first, then runs the slot of the same name once per row,
 * and QFETCH reads the columns by name and type. Page titles and sections also depend on access,
 * which the tests pass in as a predicate built from RouteAccess or from a lambda that admits every
 * key. The slots share no state, so each can run by itself.
 */
#include "features/workspace/domain/areas.h"
#include "features/workspace/domain/dashboard_period.h"
#include "features/workspace/domain/route_access.h"
#include "features/workspace/domain/submodule_choice.h"
#include "features/workspace/domain/workspace_sections.h"

#include <QTest>

// Test columns keep their values in a QVariant, so the enum is made known to the meta-type system
// before addColumn<Area> and QFETCH use it.
Q_DECLARE_METATYPE(Area)

class AreasTest : public QObject
{
    Q_OBJECT

private slots:
    void areaOfRoute_data();
    void areaOfRoute();
    void everyAreaRoundTrips();
    void sideBarRoutes();
    void submenuRoutes_data();
    void submenuRoutes();
    void submoduleChoices_data();
    void submoduleChoices();
    void pageTitles_data();
    void pageTitles();
    void sectionsFollowAccess();
    void sharedIcons();
    void dashboardPeriods();
};

// Area::dashboard is the expected answer for keys as different as finance-overdue, admin-aml,
// users and the empty string. Getting dashboard back therefore does not tell a caller which kind
// of key it passed.
void AreasTest::areaOfRoute_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<Area>("area");
    QTest::newRow("co-signers") << QStringLiteral("co-signers") << Area::clients;
    QTest::newRow("requests") << QStringLiteral("requests") << Area::applications;
    QTest::newRow("contracts") << QStringLiteral("contracts") << Area::portfolio;
    QTest::newRow("receipts") << QStringLiteral("receipts") << Area::collections;
    QTest::newRow("documents") << QStringLiteral("documents") << Area::risk;
    QTest::newRow("account-transfers") << QStringLiteral("account-transfers") << Area::accounts;
    QTest::newRow("journal") << QStringLiteral("journal") << Area::treasury;
    // No report has this key, so the row passes only if the prefix decides and not a list of full
    // keys.
    QTest::newRow("any report- key") << QStringLiteral("report-anything") << Area::reports;
    QTest::newRow("organization-settings") << QStringLiteral("organization-settings") << Area::settings;
    QTest::newRow("general-settings") << QStringLiteral("general-settings") << Area::generalSettings;
    QTest::newRow("credit-restructuring") << QStringLiteral("credit-restructuring") << Area::creditRestructuring;
    QTest::newRow("finance key") << QStringLiteral("finance-overdue") << Area::dashboard;
    QTest::newRow("admin key") << QStringLiteral("admin-aml") << Area::dashboard;
    QTest::newRow("pending") << QStringLiteral("pending") << Area::dashboard;
    QTest::newRow("users") << QStringLiteral("users") << Area::dashboard;
    QTest::newRow("branches") << QStringLiteral("branches") << Area::dashboard;
    QTest::newRow("empty") << QString() << Area::dashboard;
}

void AreasTest::areaOfRoute()
{
    QFETCH(QString, route);
    QFETCH(Area, area);
    QCOMPARE(areaForRoute(route), area);
}

// Walks allAreas, so an area added to that list is checked without a change here: it needs a
// route, a title and an icon, and its route must lead back to it unless it is one of the
// administration areas.
void AreasTest::everyAreaRoundTrips()
{
    // Every area opens a route; the areas with a route of their own map back.
    const QList<Area> administration{Area::accounting, Area::sync, Area::aml, Area::users, Area::backup};
    for (Area area : allAreas) {
        const QString route = routeForArea(area);
        QVERIFY(!route.isEmpty());
        // The route is the failure message because the loop runs over many areas and the line
        // alone would not tell which one has no title.
        QVERIFY2(!areaTitle(area).isEmpty(), qPrintable(route));
        QVERIFY(areaIcon(area) != 0);
        // The administration areas open routes that areaForRoute files under the dashboard, so
        // their way back ends there. A new area of this kind has to join the list above, or the
        // else branch fails for it.
        if (administration.contains(area))
            QCOMPARE(areaForRoute(route), Area::dashboard);
        else
            QCOMPARE(areaForRoute(route), area);
    }
    // The loop accepts any route that maps back, so it cannot pin which one an area opens.
    // Treasury shows the difference: journal maps to it as well, yet the area must open
    // cash-entries.
    QCOMPARE(routeForArea(Area::treasury), QStringLiteral("cash-entries"));
    QCOMPARE(routeForArea(Area::settings), QStringLiteral("organization-settings"));
    // The area title says "do crédito", while the page title of the credit-restructuring route
    // says "de crédito" in pageTitles_data. The two texts are separate, and changing one must
    // leave the other as it is.
    QCOMPARE(areaTitle(Area::creditRestructuring), QStringLiteral("Reestruturação do crédito"));
}

// An empty result means that the area has no side bar route. Clients is such a case although
// routeForArea gives it a route, so the two functions cannot stand in for each other.
void AreasTest::sideBarRoutes()
{
    QCOMPARE(sideBarRouteForArea(Area::portfolio), QStringLiteral("credit-portfolio"));
    QCOMPARE(sideBarRouteForArea(Area::generalSettings), QStringLiteral("general-settings"));
    QCOMPARE(sideBarRouteForArea(Area::clients), QString());
    QCOMPARE(sideBarRouteForArea(Area::creditApproval), QString());
}

// The label alone does not settle the route: Desembolsos leads to credit-disbursement from within
// that stage, but to finance-disbursements from reports.
void AreasTest::submenuRoutes_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<Area>("area");
    QTest::addColumn<QString>("route");
    QTest::newRow("Desembolsos in disbursement") << QStringLiteral("Desembolsos") << Area::creditDisbursement
                                                 << QStringLiteral("credit-disbursement");
    QTest::newRow("Desembolsos elsewhere") << QStringLiteral("Desembolsos") << Area::reports
                                           << QStringLiteral("finance-disbursements");
    QTest::newRow("Fiadores") << QStringLiteral("Fiadores") << Area::clients << QStringLiteral("client-guarantors");
    QTest::newRow("Carta para BM") << QStringLiteral("Carta para BM") << Area::reports << QStringLiteral("report-bm");
    QTest::newRow("Vencidos") << QStringLiteral("Vencidos") << Area::dashboard << QStringLiteral("finance-overdue");
    QTest::newRow("Definições institucionais") << QStringLiteral("Definições institucionais") << Area::settings
                                               << QStringLiteral("organization-settings");
    // Pendentes has no route of its own in these rows, so the area decides: a credit stage falls
    // back to its own route, and clients gives an empty string.
    QTest::newRow("other label of a stage") << QStringLiteral("Pendentes") << Area::creditApproval
                                            << QStringLiteral("credit-approval");
    QTest::newRow("other label elsewhere") << QStringLiteral("Pendentes") << Area::clients << QString();
}

void AreasTest::submenuRoutes()
{
    QFETCH(QString, label);
    QFETCH(Area, area);
    QFETCH(QString, route);
    QCOMPARE(routeForSubmenu(label, area), route);
}

// These labels are resolved without an area, so an ambiguous one has a fixed outcome: Desembolsos
// always means the finance screen here, unlike in submenuRoutes_data. An empty category column
// stands for a choice without a client category, and an empty route column for no choice at all.
void AreasTest::submoduleChoices_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("category");
    QTest::newRow("Estornos is the finance screen") << QStringLiteral("Estornos")
                                                    << QStringLiteral("finance-reversals") << QString();
    QTest::newRow("Créditos is the report") << QStringLiteral("Créditos") << QStringLiteral("report-credits")
                                            << QString();
    QTest::newRow("Clientes is the report") << QStringLiteral("Clientes") << QStringLiteral("report-clients")
                                            << QString();
    QTest::newRow("Desembolsos is finance") << QStringLiteral("Desembolsos")
                                            << QStringLiteral("finance-disbursements") << QString();
    QTest::newRow("Carta para BM") << QStringLiteral("Carta para BM") << QStringLiteral("report-bm") << QString();
    // For this label and the next two, the label itself comes back as the client category, while
    // the routes differ: businesses, co-signers and clients.
    QTest::newRow("Empresas") << QStringLiteral("Empresas") << QStringLiteral("businesses")
                              << QStringLiteral("Empresas");
    QTest::newRow("Co-assinantes") << QStringLiteral("Co-assinantes") << QStringLiteral("co-signers")
                                   << QStringLiteral("Co-assinantes");
    QTest::newRow("Indivíduos") << QStringLiteral("Indivíduos") << QStringLiteral("clients")
                                << QStringLiteral("Indivíduos");
    // One letter short of the known label Desembolsos, so a match on part of the label would fail
    // this row.
    QTest::newRow("unknown label") << QStringLiteral("Desembolso") << QString() << QString();
}

void AreasTest::submoduleChoices()
{
    QFETCH(QString, label);
    QFETCH(QString, route);
    QFETCH(QString, category);
    const std::optional<SubmoduleChoice> choice = submoduleChoice(label);
    // The row without a route ends here, because the lines below dereference the optional, which
    // is empty in that case.
    if (route.isEmpty()) {
        QVERIFY(!choice);
        return;
    }
    // QVERIFY returns from the slot when it fails, so the optional holds a value from here on.
    QVERIFY(choice);
    QCOMPARE(choice->route, route);
    // A missing category and an empty one both compare as an empty string.
    QCOMPARE(choice->clientCategory.value_or(QString()), category);
    // A category without a route of its own falls back to the clients list. The check does not
    // depend on the row and runs again for each row with a route.
    QCOMPARE(clientRouteForCategory(QStringLiteral("Qualquer")), QStringLiteral("clients"));
}

void AreasTest::pageTitles_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("title");
    QTest::newRow("finance-overdue") << QStringLiteral("finance-overdue") << QStringLiteral("Créditos vencidos");
    QTest::newRow("report-credits") << QStringLiteral("report-credits") << QStringLiteral("Relatório de créditos");
    QTest::newRow("credit-restructuring") << QStringLiteral("credit-restructuring")
                                          << QStringLiteral("Reestruturação de crédito");
    QTest::newRow("admin-users") << QStringLiteral("admin-users") << QStringLiteral("Gerir utilizadores");
    // For the manager, portfolio has neither an open section nor a title of its own, so the title
    // falls back to Início.
    QTest::newRow("neither section nor titled") << QStringLiteral("portfolio") << QStringLiteral("Início");
}

void AreasTest::pageTitles()
{
    QFETCH(QString, route);
    QFETCH(QString, title);
    // Without a scope, the role's default routes decide what the predicate below lets through.
    const RouteAccess manager(WorkspaceRole::Manager, std::nullopt);
    QCOMPARE(pageTitle(route, [&](const QString &key) { return manager.allows(key); }), title);
}

// The same function serves each role: the predicate decides which sections remain. Comparing whole
// lists of routes also pins their order.
void AreasTest::sectionsFollowAccess()
{
    const RouteAccess manager(WorkspaceRole::Manager, std::nullopt);
    const RouteAccess guarantor(WorkspaceRole::Guarantor, std::nullopt);
    const auto managerTest = [&](const QString &key) { return manager.allows(key); };
    const auto guarantorTest = [&](const QString &key) { return guarantor.allows(key); };
    const QList<WorkspaceSection> all = workspaceSections(managerTest);
    // The manager's default set has 67 keys, so a key that may be opened need not have a section.
    QCOMPARE(all.size(), 41);
    QCOMPARE(all.first().route, QStringLiteral("users"));
    QCOMPARE(all.last().title, QStringLiteral("Pendências"));
    QStringList guarantorRoutes;
    for (const WorkspaceSection &section : workspaceSections(guarantorTest))
        guarantorRoutes << section.route;
    QCOMPARE(guarantorRoutes, (QStringList{QStringLiteral("dashboard"), QStringLiteral("simulator"),
                                           QStringLiteral("documents"), QStringLiteral("client-guarantors"),
                                           QStringLiteral("pending")}));
    // A section the role may not open does not lend its title.
    QCOMPARE(pageTitle(QStringLiteral("clients"), guarantorTest), QStringLiteral("Início"));
    // The counterpart to the check above: once the role may open the section, its title is used.
    QCOMPARE(pageTitle(QStringLiteral("client-guarantors"), guarantorTest), QStringLiteral("Garantias"));
}

// Icons are compared with each other and not with code points, so a new glyph passes as long as
// both sides of a pair change together.
void AreasTest::sharedIcons()
{
    // The predicate admits every key, so the icon is found whatever a role may open.
    const auto iconOf = [](const QString &route) {
        for (const WorkspaceSection &section : workspaceSections([](const QString &) { return true; })) {
            if (section.route == route)
                return section.icon;
        }
        // A lambda without a declared return type must return the same type everywhere, so the
        // zero is written as char32_t to match section.icon.
        return char32_t(0);
    };
    QCOMPARE(iconOf(QStringLiteral("businesses")), iconOf(QStringLiteral("branches")));
    QCOMPARE(iconOf(QStringLiteral("requests")), iconOf(QStringLiteral("contracts")));
    QCOMPARE(iconOf(QStringLiteral("financing")), iconOf(QStringLiteral("credit-authorization")));
    QCOMPARE(iconOf(QStringLiteral("financial-analysis")), iconOf(QStringLiteral("risk-scores")));
    QCOMPARE(iconOf(QStringLiteral("credit-restructuring")), iconOf(QStringLiteral("account-transfers")));
    QCOMPARE(areaIcon(Area::applications), areaIcon(Area::creditFinancing));
    QCOMPARE(areaIcon(Area::portfolio), areaIcon(Area::creditRestructuring));
    QCOMPARE(areaIcon(Area::treasury), areaIcon(Area::audit)); // the common default
}

void AreasTest::dashboardPeriods()
{
    // A month runs from its first to its last day: 14 February 2028 gives 1 to 29 February, as
    // 2028 is a leap year, and 31 December must not spill into January. The extra parentheses keep
    // the commas in the braces from splitting the macro arguments.
    QCOMPARE(dashboardMonth(QDate(2028, 2, 14)), (DashboardPeriod{QDate(2028, 2, 1), QDate(2028, 2, 29)}));
    QCOMPARE(dashboardMonth(QDate(2027, 12, 31)), (DashboardPeriod{QDate(2027, 12, 1), QDate(2027, 12, 31)}));
    // Month and day are padded to two digits, so 9 March becomes 2027-03-09. The text has no
    // leading question mark; routeEndpoint puts it in front.
    QCOMPARE(dashboardPeriodQuery(DashboardPeriod{QDate(2027, 3, 1), QDate(2027, 3, 9)}),
             QStringLiteral("from=2027-03-01&to=2027-03-09"));
}

// Runs on QCoreApplication, so no display is needed. The moc output is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(AreasTest)
#include "areas_test.moc"
