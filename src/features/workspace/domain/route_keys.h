#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What the workspace derives from a route key, the short lower-case text that
// names a screen ("clients", "finance-overdue"). Keys that begin with
// "report-" or "admin-" form families; the finance keys are exactly the ten
// of financeRouteLabels(), not every key that begins with "finance-".

// The seven credit-stage keys, served by one screen.
const QStringList &creditStageRoutes();
bool isCreditStageRoute(const QString &route);

// The ten finance keys with the area titles of their screens, in menu order.
const QList<QPair<QString, QString>> &financeRouteLabels();
bool isFinanceRoute(const QString &route);
// The eight report keys with their report titles, in menu order.
const QList<QPair<QString, QString>> &reportRouteLabels();
// The label of `route` in one of the two tables, empty when it has none.
QString financeRouteLabel(const QString &route);
QString reportRouteLabel(const QString &route);

// The client screens: "clients", "businesses", "co-signers", "client-guarantors".
bool isClientRoute(const QString &route);

// "dashboard", "simulator" and "reports": the controller reads a map for them.
bool routeShowsMetrics(const QString &route);
// Routes whose screen reads its own data: the controller reads only the
// pending writes for them.
bool routeLoadsOwnData(const QString &route);

// The GET path of the controller's read of `route`: the dashboard with its
// period, the simulator's and the reports' figures, or one page of 50 rows of
// the collection named by the key with the search text (trimmed; always sent,
// possibly empty, a space travelling as "+").
QString routeEndpoint(const QString &route, int offset, const QString &periodQuery, const QString &searchText);

// The message of the placeholder shown while a route loads.
QString loadingMessageForRoute(const QString &route);

// Whether the search box stands above the route's body: only for lists that
// the controller reads page by page (and the client and credit-stage screens).
bool routeShowsSearchBox(const QString &route);
