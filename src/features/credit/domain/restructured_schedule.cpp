/*
 * Splits a restructured loan's capital into dated rows of principal and interest.
 * restructuringPeriods turns a term and frequency into a row count, and restructuredSchedule takes
 * that count as an argument, so both need the same term and frequency. The row count, the interest
 * share and the due date each test the frequency text separately, with monthly as the fallback, so
 * a new frequency needs a branch in all three places.
 */
#include "features/credit/domain/restructured_schedule.h"

#include "core/domain/calendar.h"
#include "core/domain/json_reading.h"
#include "features/credit/domain/credit_arithmetic.h"
#include "features/credit/domain/date_only.h"

#include <algorithm>

namespace {

constexpr qint64 kMaxRows = 360;

// Rounds positive days up: 30 days in units of 30 give 1, 45 give 2. Zero or negative days give 0
// or less, which restructuringPeriods lifts to 1.
qint64 ceilingOf(qint64 days, qint64 unit)
{
    return days / unit + (days % unit > 0 ? 1 : 0);
}

// The days one row of the frequency stands for, against a 30-day month.
double rowDays(const QString &frequency, qint64 termDays)
{
    if (frequency == QLatin1String("single"))
        return double(termDays);
    if (frequency == QLatin1String("weekly"))
        return 7;
    if (frequency == QLatin1String("biweekly"))
        return 14;
    return 30;
}

QDate dueOn(const QString &frequency, QDate first, int number, qint64 termDays)
{
    if (frequency == QLatin1String("single"))
        return first.addDays(termDays);
    if (frequency == QLatin1String("weekly"))
        return first.addDays(7 * qint64(number));
    if (frequency == QLatin1String("biweekly"))
        return first.addDays(14 * qint64(number));
    // Each date counts from the first date, not from the previous row, so a month that runs over
    // does not shift the later ones.
    return addMonthsOverflowing(first, number);
}

} // namespace

QString rateBasisCode(RestructuringRateBasis basis)
{
    return basis == RestructuringRateBasis::WholeTerm ? QStringLiteral("term") : QStringLiteral("monthly");
}

RestructuringRateBasis rateBasisFromCode(const QString &code)
{
    return code == QLatin1String("term") ? RestructuringRateBasis::WholeTerm : RestructuringRateBasis::Monthly;
}

int restructuringPeriods(qint64 termDays, const QString &frequency)
{
    qint64 periods = 1;
    if (frequency == QLatin1String("single"))
        periods = 1;
    else if (frequency == QLatin1String("weekly"))
        periods = ceilingOf(termDays, 7);
    else if (frequency == QLatin1String("biweekly"))
        periods = ceilingOf(termDays, 14);
    else
        periods = ceilingOf(termDays, 30);
    // The cap can end a plan before its term: 3000 days weekly would need 429 rows but get 360. It
    // also keeps the value within int.
    return int(boundedTo(periods, 1, kMaxRows));
}

Json restructuredSchedule(const QString &frequency, qint64 graceDays, int rows, qint64 capitalCents, qint64 termDays,
                          QDate start, double ratePercent, RestructuringRateBasis basis)
{
    // Also keeps the divisions below from dividing by zero.
    const qint64 count = std::max(rows, 1);
    // For 100000 cents in 3 rows the base is 33333 and the extra 1, so the rows are 33334, 33333
    // and 33333.
    const qint64 principalBase = capitalCents / count;
    const qint64 principalExtra = capitalCents % count;
    const QDate first = start.addDays(graceDays);

    // The whole-term rate: one interest amount, split like the principal.
    const qint64 termInterest = roundHalfAway(double(capitalCents) * ratePercent / 100.0);
    const qint64 interestBase = termInterest / count;
    const qint64 interestExtra = termInterest % count;
    // Used by the monthly basis only: a single payment after 90 days pays 3 months of interest, a
    // weekly row 7/30 of a month.
    const double monthShare = rowDays(frequency, termDays) / 30.0;

    Json schedule = Json::array();
    qint64 remaining = capitalCents;
    for (int number = 1; number <= count; ++number) {
        // Must run before the row's principal is taken off, since a row pays interest on the
        // capital owed before it. For 90000 cents in 3 monthly rows at 5 percent, the monthly
        // basis gives 4500, 3000 and 1500, the whole-term basis 1500 each.
        const qint64 interest = basis == RestructuringRateBasis::WholeTerm
                                    ? interestBase + (number <= interestExtra ? 1 : 0)
                                    : roundHalfAway(double(remaining) * ratePercent / 100.0 * monthShare);
        const qint64 principal = principalBase + (number <= principalExtra ? 1 : 0);
        remaining -= principal;
        Json row = Json::object();
        row["number"] = number;
        row["dueDate"] = toJson(dateOnly(dueOn(frequency, first, number, termDays)));
        row["principalCents"] = principal;
        row["interestCents"] = interest;
        schedule.push_back(std::move(row));
    }
    return schedule;
}
