/*
 * Turns a product and a request into dated installment rows in whole cents. A product with rate
 * tiers is priced by the tier that covers its term, one without by its period rate. On both paths
 * the last row takes the principal still left, so the principal parts add up to the amount
 * requested.
 */
#include "features/credit/domain/loan_schedule.h"

#include "features/credit/domain/credit_arithmetic.h"
#include "features/credit/domain/loan_schedule_rules.h"

#include <cmath>
#include <limits>

namespace {

bool countsDays(const QString &termUnit)
{
    return termUnit == QLatin1String("days") || termUnit == QLatin1String("weeks");
}

// round_half_away(rateBps × principal / 10000) without floating point.
qint64 tierInterest(qint64 principalCents, qint64 rateBps)
{
    // Cents times basis points can exceed 64 bits, hence the 128-bit product. Half the divisor is
    // added before the truncating division: 12345 cents at 250 bps is 3086250, plus 5000 is
    // 3091250, which gives 309.
    const __int128 product = __int128(principalCents) * rateBps;
    const __int128 rounded = product >= 0 ? (product + 5000) / 10000 : (product - 5000) / 10000;
    if (rounded > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (rounded < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

LoanSchedule tieredSchedule(const ScheduleProduct &product, const ScheduleRequest &request, const RateTier &tier)
{
    LoanSchedule schedule;
    schedule.tier = tier;
    schedule.rateBps = tier.rateBps;
    schedule.ratePeriod = QStringLiteral("term");
    const qint64 principal = request.principalCents;
    schedule.interestCents = tierInterest(principal, tier.rateBps);
    const bool single = countsDays(product.termUnit);
    const int count = single ? 1 : periodsForMonths(product.paymentFrequency, request.months);
    // Integer division drops a remainder that the last row takes back: 1000 over 3 rows becomes
    // 333, 333 and 334.
    const qint64 principalPart = principal / count;
    const qint64 interestPart = schedule.interestCents / count;
    for (int k = 1; k <= count; ++k) {
        ScheduledInstallment row;
        row.number = k;
        // The single row falls due after the exact days requested, even for a week product whose
        // tier was chosen by whole weeks.
        row.dueDate = single ? request.start.addDays(request.termDays.value_or(0))
                             : dueDate(product.paymentFrequency, request.start, k);
        const bool last = k == count;
        row.principalCents = last ? principal - principalPart * (count - 1) : principalPart;
        row.interestCents = last ? schedule.interestCents - interestPart * (count - 1) : interestPart;
        schedule.rows.push_back(row);
    }
    return schedule;
}

qint64 untieredMonths(const ScheduleProduct &product, const ScheduleRequest &request)
{
    if (countsDays(product.termUnit)) {
        const qint64 days = std::max<qint64>(request.termDays.value_or(0), 0);
        // Rounds up to months of 30 days: 30 days give 1 and 31 give 2. Zero days give 0, which
        // periodsForMonths raises to one period.
        return (days + 29) / 30;
    }
    const qint64 low = std::max<qint64>(product.minMonths, 1);
    // A maximum below the minimum is raised to it, so the bounds never cross.
    const qint64 high = product.maxMonths > 0 ? std::max(product.maxMonths, low) : std::numeric_limits<qint64>::max();
    return boundedTo(request.months, low, high);
}

LoanSchedule untieredSchedule(const ScheduleProduct &product, const ScheduleRequest &request)
{
    LoanSchedule schedule;
    schedule.rateBps = product.annualRateBps;
    schedule.ratePeriod = product.ratePeriod;
    const qint64 principal = request.principalCents;
    const int count = periodsForMonths(product.paymentFrequency, untieredMonths(product, request));
    const double rate = periodRate(product.ratePeriod, product.paymentFrequency, product.annualRateBps);
    const bool flat = product.interestMethod == QLatin1String("flat");
    // Level payment that pays off the principal over `count` periods. A zero rate would make the
    // formula divide zero by zero, so the principal is then split evenly.
    const double payment = rate == 0.0 ? double(principal) / count
                                       : double(principal) * rate / (1.0 - std::pow(1.0 + rate, -double(count)));
    const qint64 flatInterest = roundHalfAway(rate * double(principal));
    const qint64 flatPrincipal = principal / count;
    qint64 balance = principal;
    for (int k = 1; k <= count; ++k) {
        ScheduledInstallment row;
        row.number = k;
        row.dueDate = dueDate(product.paymentFrequency, request.start, k);
        const bool last = k == count;
        if (flat) {
            row.interestCents = flatInterest;
            row.principalCents = last ? balance : flatPrincipal;
        } else {
            row.interestCents = roundHalfAway(rate * double(balance));
            // Principal is what the rounded payment leaves after interest, held between 0 and the
            // balance. For 10000 cents at 1% over two rows the payment is 5075: the first row is
            // 100 interest and 4975 principal, the last 50 and the remaining 5025.
            row.principalCents = last ? balance : boundedTo(roundHalfAway(payment) - row.interestCents, 0, balance);
        }
        balance -= row.principalCents;
        schedule.interestCents += row.interestCents;
        schedule.rows.push_back(row);
    }
    return schedule;
}

} // namespace

qint64 termInProductUnit(const QString &termUnit, qint64 months, std::optional<qint64> termDays)
{
    if (termUnit == QLatin1String("days"))
        return termDays.value_or(0);
    // Whole weeks only: 20 days count as 2.
    if (termUnit == QLatin1String("weeks"))
        return termDays.value_or(0) / 7;
    return months;
}

std::optional<LoanSchedule> loanSchedule(const ScheduleProduct &product, const ScheduleRequest &request)
{
    // Once tiers exist, the product's annual rate, interest method and month bounds play no part.
    if (!product.rateTiers.empty()) {
        const qint64 term = termInProductUnit(product.termUnit, request.months, request.termDays);
        const std::optional<RateTier> tier = rateTierFor(product.rateTiers, term);
        if (!tier)
            return std::nullopt;
        return tieredSchedule(product, request, *tier);
    }
    return untieredSchedule(product, request);
}
