/*
 * Maps a route key and a small loading state to the kind of body to show, and works out the extra
 * argument that body needs. The functions are pure decisions without stored state.
 * routeShowsSomething() supplies the somethingShown flag that routeBodyFamily() reads, and
 * routeBodyArgument() expects the family which that function chose. The tests run from top to
 * bottom, so exact keys must stay above the wider tests that could also match them.
 */
#include "features/workspace/presentation/page/route_body_family.h"

#include "features/workspace/domain/route_keys.h"

RouteBodyFamily routeBodyFamily(const QString &route, const RouteBodyState &state)
{
    // Credit-stage screens show their own loading state at once.
    if (!isCreditStageRoute(route) && state.loading && !state.somethingShown)
        return RouteBodyFamily::loading;
    // The failed flag is read for this route alone; the other families ignore it.
    if (route == u"risk-scores")
        return state.failed ? RouteBodyFamily::riskError : RouteBodyFamily::riskCenter;
    if (route == u"audit")
        return RouteBodyFamily::audit;
    if (route == u"credit-portfolio" || route == u"loans" || route == u"contracts" || route == u"portfolio")
        return RouteBodyFamily::portfolio;
    if (route == u"collections")
        return RouteBodyFamily::collections;
    if (route == u"products")
        return RouteBodyFamily::products;
    // Stands before the general finance test, so this key gets its own screen whatever that test
    // answers.
    if (route == u"finance-earnings")
        return RouteBodyFamily::earnings;
    if (isFinanceRoute(route))
        return RouteBodyFamily::finance;
    // The hyphen matters: "reports" does not start with "report-" and reaches its own test further
    // down.
    if (route.startsWith(u"report-"))
        return RouteBodyFamily::report;
    if (route.startsWith(u"admin-"))
        return RouteBodyFamily::admin;
    if (isCreditStageRoute(route))
        return RouteBodyFamily::creditStages;
    if (route == u"settings" || route == u"general-settings" || route == u"organization-settings")
        return RouteBodyFamily::settings;
    if (isClientRoute(route))
        return RouteBodyFamily::clients;
    if (route == u"dashboard")
        return RouteBodyFamily::dashboard;
    if (route == u"simulator")
        return RouteBodyFamily::simulator;
    if (route == u"reports")
        return RouteBodyFamily::reportsSummary;
    if (route == u"pending")
        return RouteBodyFamily::pending;
    if (route == u"accounting-periods")
        return RouteBodyFamily::accountingPeriods;
    return RouteBodyFamily::recordList;
}

QString routeBodyArgument(const QString &route, RouteBodyFamily family)
{
    switch (family) {
    case RouteBodyFamily::finance:
        return financeRouteLabel(route);
    case RouteBodyFamily::report: {
        const QString title = reportRouteLabel(route);
        return title.isEmpty() ? QStringLiteral("Créditos") : title;
    }
    case RouteBodyFamily::admin:
        // Six is the length of "admin-", which the family test has already found at the start of
        // the key.
        return route.mid(6);
    case RouteBodyFamily::settings:
        // "settings" and "organization-settings" both give an empty argument, so moving between
        // them does not ask for a new screen.
        return route == u"general-settings" ? QStringLiteral("general") : QString();
    default:
        return {};
    }
}

bool routeShowsSomething(const QString &route, bool hasMetrics, bool hasPending, bool hasRows)
{
    if (routeShowsMetrics(route))
        return hasMetrics;
    if (route == u"pending")
        return hasPending;
    return hasRows;
}
