/*
 * Turns a day into its calendar month, and an inclusive range into the query text that
 * routeEndpoint() appends to the dashboard path.
 */
#include "features/workspace/domain/dashboard_period.h"

DashboardPeriod dashboardMonth(QDate date)
{
    const QDate first(date.year(), date.month(), 1);
    // Stepping back from the next month's first day copes with every month length: 1 March 2024
    // minus one day is 29 February.
    return DashboardPeriod{first, first.addMonths(1).addDays(-1)};
}

QString dashboardPeriodQuery(const DashboardPeriod &period)
{
    const QString format = QStringLiteral("yyyy-MM-dd");
    return QStringLiteral("from=") + period.first.toString(format) + QStringLiteral("&to=")
        + period.last.toString(format);
}
