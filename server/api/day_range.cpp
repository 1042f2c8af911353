/*
 * Turns two optional date texts into a checked range of days, and a range into UTC texts for a
 * query. parseDayRange sends both texts through parseIsoDay and throws at the first rule broken,
 * so a range it builds is in order and within the limit, while the fallback goes back unchecked.
 * No state is kept.
 */
#include "server/api/day_range.h"

#include "server/http/http_error.h"
#include "server/storage/utc_time.h"

#include <QDateTime>

namespace server {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int digitsValue(std::string_view text)
{
    int value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    return value;
}

} // namespace

std::optional<QDate> parseIsoDay(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (!isDigit(text[i]))
            return std::nullopt;
    }
    const QDate day(digitsValue(text.substr(0, 4)), digitsValue(text.substr(5, 2)), digitsValue(text.substr(8, 2)));
    // The shape test lets "2023-02-30" through; QDate finds that no such day exists.
    if (!day.isValid())
        return std::nullopt;
    return day;
}

DayRange parseDayRange(const std::optional<std::string> &from, const std::optional<std::string> &to,
                       const DayRange &fallback)
{
    if (!from && !to)
        return fallback;
    if (!from || !to)
        throw Unprocessable("Indique a data inicial e a data final do período.");
    const std::optional<QDate> first = parseIsoDay(*from);
    const std::optional<QDate> last = parseIsoDay(*to);
    if (!first || !last)
        throw Unprocessable("As datas do período são inválidas: use o formato AAAA-MM-DD.");
    const DayRange range {*first, *last};
    // Tested before the length, because a reversed range counts zero or fewer days and would pass
    // the limit.
    if (*first > *last)
        throw Unprocessable("A data inicial do período é posterior à data final.");
    if (range.days() > kMaxRangeDays)
        throw Unprocessable("O período não pode ter mais de 3660 dias.");
    return range;
}

DayRange monthOf(QDate day)
{
    const QDate first(day.year(), day.month(), 1);
    // From 2024-02-10 this goes to 2024-03-01 and back one day to 2024-02-29, so leap years need
    // no case.
    return {first, first.addMonths(1).addDays(-1)};
}

InstantBounds instantBounds(const DayRange &range, const QTimeZone &zone)
{
    // The end is the next day's own start in the zone, not 24 hours added, so a day with a clock
    // change is still covered whole.
    return {utcText(range.from.startOfDay(zone)), utcText(range.to.addDays(1).startOfDay(zone))};
}

} // namespace server
