/*
 * Builds the search dialog's areas by passing the manager's default routes, plus "portfolio",
 * through the caller's access check, which also shapes the titles.
 */
#include "features/workspace/presentation/page/workspace_search_areas.h"

#include "features/workspace/domain/areas.h"
#include "features/workspace/domain/route_access.h"
#include "features/workspace/domain/workspace_sections.h"

QList<SearchArea> workspaceSearchAreas(const std::function<bool(const QString &route)> &canAccess)
{
    QStringList routes = defaultRoutes(WorkspaceRole::Manager);
    routes << QStringLiteral("portfolio");
    QList<SearchArea> areas;
    for (const QString &route : routes) {
        // The prefix test runs first, so canAccess is not asked about "home:" routes.
        if (route.startsWith(u"home:") || !canAccess(route))
            continue;
        areas.append(SearchArea{fluentRegular(areaIcon(areaForRoute(route))), route, pageTitle(route, canAccess)});
    }
    return areas;
}
