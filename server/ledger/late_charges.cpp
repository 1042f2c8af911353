/*
 * Works out in whole cents what a late installment has accrued and what is still to be collected.
 * chargesDue recomputes the accrual through accruedCharges on each call and then takes off what
 * was paid or waived.
 */
#include "server/ledger/late_charges.h"

#include "features/credit/domain/credit_arithmetic.h"

#include <algorithm>

namespace server {

qint64 divideHalfAway(qint64 numerator, qint64 denominator)
{
    // Rounding works on the magnitude, so signs are symmetric: 25 / 10 gives 30 / 10 = 3, and -25
    // / 10 gives -3.
    const qint64 magnitude = (std::abs(numerator) + denominator / 2) / denominator;
    return numerator < 0 ? -magnitude : magnitude;
}

Charges accruedCharges(const LateTerms &terms, const LedgerInstallment &installment, QDate today)
{
    Charges charges;
    if (!terms.enabled || !installment.dueDate.isValid())
        return charges;
    QDate until = today;
    if (installment.settledOn && *installment.settledOn < until)
        until = *installment.settledOn;
    const qint64 days = installment.dueDate.daysTo(until);
    // With a tolerance of 3, day 3 is still free and day 4 owes the penalty and one day's
    // interest.
    if (days <= terms.toleranceDays)
        return charges;
    const qint64 base = installment.contractualCents();
    charges.penaltyCents = std::max<qint64>(0, terms.penaltyCents);
    // Division comes last, so rounding happens once: 100000 cents at 50 bps for 10 days give
    // 50000000 / 10000 = 5000.
    const qint64 perDay = saturatingMultiply(base, std::max<qint64>(0, terms.dailyBps));
    charges.lateInterestCents = divideHalfAway(saturatingMultiply(perDay, days - terms.toleranceDays), 10000);
    if (terms.capBps) {
        const qint64 cap = divideHalfAway(saturatingMultiply(base, std::max<qint64>(0, *terms.capBps)), 10000);
        charges.lateInterestCents = std::min(charges.lateInterestCents, cap);
    }
    return charges;
}

Charges chargesDue(const LateTerms &terms, const LedgerInstallment &installment, QDate today)
{
    const Charges accrued = accruedCharges(terms, installment, today);
    Charges due;
    // Each component stops at 0 separately, so an excess on one never lowers the other.
    due.lateInterestCents = std::max<qint64>(
        0, accrued.lateInterestCents - installment.paidLateInterestCents - installment.waivedLateInterestCents);
    due.penaltyCents =
        std::max<qint64>(0, accrued.penaltyCents - installment.paidPenaltyCents - installment.waivedPenaltyCents);
    return due;
}

} // namespace server
