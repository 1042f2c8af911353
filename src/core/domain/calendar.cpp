#include "core/domain/calendar.h"

#include <limits>

namespace {

// Floor division, so that month 0 and negative months carry into earlier years.
qint64 floorDiv(qint64 value, qint64 divisor)
{
    const qint64 quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// Far enough inside the 64-bit range that the sums below cannot overflow,
// and far beyond any calendar QDate can hold.
constexpr qint64 kLimit = qint64(1) << 40;

} // namespace

QDate normalizedDate(qint64 year, qint64 month, qint64 day)
{
    if (year <= -kLimit || year >= kLimit || month <= -kLimit || month >= kLimit || day <= -kLimit || day >= kLimit)
        return {};
    const qint64 monthIndex = month - 1;
    const qint64 carriedYear = year + floorDiv(monthIndex, 12);
    const qint64 carriedMonth = monthIndex - floorDiv(monthIndex, 12) * 12 + 1;
    if (carriedYear < std::numeric_limits<int>::min() || carriedYear > std::numeric_limits<int>::max())
        return {};
    const QDate first(int(carriedYear), int(carriedMonth), 1);
    if (!first.isValid())
        return {};
    return first.addDays(day - 1);
}

QDate addMonthsOverflowing(QDate date, int months)
{
    if (!date.isValid())
        return {};
    return normalizedDate(date.year(), qint64(date.month()) + months, date.day());
}
