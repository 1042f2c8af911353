/*
 * Answers the dashboard request once the organisation's time zone and current day are known,
 * because the range and the figures depend on them.
 */
#include "server/resources/dashboard/dashboard_routes.h"

#include "server/api/api_routes.h"
#include "server/api/day_range.h"
#include "server/api/organization_today.h"
#include "server/resources/dashboard/dashboard_figures.h"

#include <QTimeZone>

namespace server {

void registerDashboardRoutes(ApiRoutes &routes)
{
    routes.get("/dashboard", [](const Request &request, const Caller &caller, Transaction &tx) {
        const QString organizationId = caller.organizationId();
        const QTimeZone zone(organizationTimeZone(tx, organizationId).toUtf8());
        const QDate today = organizationToday(tx, organizationId);
        // The month used without from and to follows the organisation's today, which near midnight
        // can differ from the server's.
        const DayRange range = parseDayRange(request.query("from"), request.query("to"), monthOf(today));
        return Answer::ok(dashboardFigures(tx, organizationId, range, today, zone));
    });
}

} // namespace server
