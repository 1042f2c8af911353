/*
 * Holds the frequency arithmetic of a schedule: the rate of one period, the number of periods in a
 * term and the due date of each installment. Weekly and biweekly steps are counted in days, the
 * other frequencies in calendar months, and both dueDate overloads branch on that difference.
 */
#include "features/credit/domain/loan_schedule_rules.h"

#include "core/domain/calendar.h"
#include "features/credit/domain/credit_arithmetic.h"

#include <QTime>
#include <QTimeZone>
#include <cmath>

namespace {

constexpr int kMaxPeriods = 10000;
constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

// Months moved per installment for the calendar frequencies, 0 for the
// frequencies counted in days.
int monthsPerStep(const QString &frequency)
{
    // Zero tells dueDate to count in days, so daysPerStep is reached only for these two
    // frequencies.
    if (frequency == QLatin1String("weekly") || frequency == QLatin1String("biweekly"))
        return 0;
    return frequency == QLatin1String("quarterly") ? 3 : 1;
}

int daysPerStep(const QString &frequency)
{
    return frequency == QLatin1String("weekly") ? 7 : 14;
}

} // namespace

double periodRate(const QString &ratePeriod, const QString &paymentFrequency, qint64 annualRateBps)
{
    // 260 basis points become 0.026. Quoted monthly and paid weekly, that is 0.026 × 12 / 52 =
    // 0.006 a period.
    const double rate = double(annualRateBps) / 10000.0;
    const bool monthly = ratePeriod == QLatin1String("monthly");
    if (paymentFrequency == QLatin1String("weekly"))
        return monthly ? rate * 12.0 / 52.0 : rate / 52.0;
    if (paymentFrequency == QLatin1String("biweekly"))
        return monthly ? rate * 12.0 / 26.0 : rate / 26.0;
    if (paymentFrequency == QLatin1String("quarterly"))
        return monthly ? rate * 3.0 : rate / 4.0;
    return monthly ? rate : rate / 12.0;
}

int periodsForMonths(const QString &paymentFrequency, qint64 months)
{
    double periods = double(months);
    // Five months give 22 weekly periods (21.67), 11 biweekly (10.83) or 2 quarterly (1.67 rounded
    // up).
    if (paymentFrequency == QLatin1String("weekly"))
        periods = std::round(periods * 52.0 / 12.0);
    else if (paymentFrequency == QLatin1String("biweekly"))
        periods = std::round(periods * 26.0 / 12.0);
    else if (paymentFrequency == QLatin1String("quarterly"))
        periods = std::ceil(periods / 3.0);
    // The bounds apply before narrowing to int, and the minimum of 1 lets callers divide by the
    // count.
    return int(boundedTo(roundHalfAway(periods), 1, kMaxPeriods));
}

QDateTime dueDate(const QString &paymentFrequency, const QDateTime &start, int installment)
{
    const int months = monthsPerStep(paymentFrequency);
    if (months == 0)
        return start.addSecs(qint64(installment) * daysPerStep(paymentFrequency) * kSecondsPerDay);
    // Built in one step in the start's own time representation: every local
    // time conversion costs a time-zone look-up.
    const QDate date = addMonthsOverflowing(start.date(), months * installment);
    // A time spec alone does not carry the zone or the offset, so those two cases pass it on
    // explicitly.
    switch (start.timeSpec()) {
    case Qt::TimeZone:
        return QDateTime(date, QTime(0, 0), start.timeZone());
    case Qt::OffsetFromUTC:
        return QDateTime(date, QTime(0, 0), Qt::OffsetFromUTC, start.offsetFromUtc());
    default:
        return QDateTime(date, QTime(0, 0), start.timeSpec());
    }
}

QDate dueDate(const QString &paymentFrequency, QDate start, int installment)
{
    const int months = monthsPerStep(paymentFrequency);
    if (months == 0)
        return start.addDays(qint64(installment) * daysPerStep(paymentFrequency));
    // Counted from the start and not from the previous due date, so an overflow does not carry
    // over: 31 January gives 3 March in a common year, then 31 March.
    return addMonthsOverflowing(start, months * installment);
}
