#pragma once

#include <QString>

// Which body stands under the search box for a route: the screens of the
// route families, the shell's own bodies and the loading placeholder.
enum class RouteBodyFamily {
    loading,
    riskCenter,
    riskError,
    audit,
    portfolio,
    collections,
    products,
    earnings,
    finance,
    report,
    admin,
    creditStages,
    settings,
    clients,
    dashboard,
    simulator,
    reportsSummary,
    pending,
    accountingPeriods,
    recordList,
};

// What the controller holds for the route, as the router sees it.
struct RouteBodyState
{
    bool loading = false;
    bool somethingShown = false;
    bool failed = false;
};

// The router's decision, first matching rule first: the placeholder while
// nothing is shown yet (never for the credit stages), then the families by
// key, then the generic record list for every other key.
RouteBodyFamily routeBodyFamily(const QString &route, const RouteBodyState &state);

// What a feature screen is given besides the repository: the finance area
// title, the report title ("Créditos" for an unknown report key) or the
// administration section ("admin-users" -> "users"), "general" for the
// general settings; empty for the others. A body is created anew only when
// its family or this argument changes: the seven credit routes share one
// screen, which follows the route itself.
QString routeBodyArgument(const QString &route, RouteBodyFamily family);

// Whether the controller's state shows something for `route`: the metrics
// for the metrics routes, the pending writes for "pending", else the rows.
bool routeShowsSomething(const QString &route, bool hasMetrics, bool hasPending, bool hasRows);
