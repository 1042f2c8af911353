#pragma once

#include <QDate>
#include <QString>
#include <QTimeZone>
#include <optional>
#include <string>

// An inclusive range of calendar days given as the query parameters `from`
// and `to` ("YYYY-MM-DD", both or neither) and the instants it covers in the
// organisation's time zone: 00:00 of `from` up to 24:00 of `to`.
namespace server {

struct DayRange
{
    QDate from;
    QDate to;

    qint64 days() const { return from.daysTo(to) + 1; }
};

// The longest range a figure read accepts.
inline constexpr qint64 kMaxRangeDays = 3660;

// The range of the two parameters, or `fallback` when neither is sent.
// 422 with a sentence for the user when only one is sent, a date is not a
// real "YYYY-MM-DD" day, `from` falls after `to` or the range is longer
// than kMaxRangeDays.
DayRange parseDayRange(const std::optional<std::string> &from, const std::optional<std::string> &to,
                       const DayRange &fallback);

// The first to the last day of the month of `day`.
DayRange monthOf(QDate day);

// The UTC instants (as stored: "…T…Z" texts, which sort as text) where the
// range starts and where the day after it starts, in `zone`.
struct InstantBounds
{
    QString from; // inclusive
    QString until; // exclusive
};
InstantBounds instantBounds(const DayRange &range, const QTimeZone &zone);

// A strict "YYYY-MM-DD" that names a real day.
std::optional<QDate> parseIsoDay(std::string_view text);

} // namespace server
