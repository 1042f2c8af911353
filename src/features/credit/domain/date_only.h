#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// A date as year-month-day text padded 4-2-2 (0005-03-05), from the date's
// own calendar fields, with no time-zone conversion.
QString dateOnly(const QDate &date);
QString dateOnly(const QDateTime &moment);
