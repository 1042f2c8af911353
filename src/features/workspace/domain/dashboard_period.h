#pragma once

#include <QDate>
#include <QString>

// An inclusive range of local days, for the dashboard's read and its picker.
struct DashboardPeriod
{
    QDate first;
    QDate last;

    friend bool operator==(const DashboardPeriod &, const DashboardPeriod &) = default;
};

// The month of `date`, first to last day.
DashboardPeriod dashboardMonth(QDate date);

// "from=YYYY-MM-DD&to=YYYY-MM-DD".
QString dashboardPeriodQuery(const DashboardPeriod &period);
