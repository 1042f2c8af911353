/*
 * Rounds, multiplies and bounds 64-bit figures, stopping at the ends of the range.
 */
#include "features/credit/domain/credit_arithmetic.h"

#include <cmath>
#include <limits>

namespace {

// 2^63 as a double: the first magnitude no qint64 holds.
constexpr double kInt64Limit = 9223372036854775808.0;

} // namespace

qint64 roundHalfAway(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    // 2^63 itself does not fit in a qint64 but −2^63 does, hence `>=` here and a strict `<` below.
    // Converting a double outside the range is undefined behaviour.
    if (rounded >= kInt64Limit)
        return std::numeric_limits<qint64>::max();
    if (rounded < -kInt64Limit)
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

qint64 saturatingMultiply(qint64 left, qint64 right)
{
    qint64 product = 0;
    if (!__builtin_mul_overflow(left, right, &product))
        return product;
    // An overflowing product is never zero, so the signs alone tell which end it passed.
    return (left < 0) != (right < 0) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

qint64 boundedTo(qint64 value, qint64 low, qint64 high)
{
    if (value < low)
        value = low;
    if (value > high)
        value = high;
    return value;
}
