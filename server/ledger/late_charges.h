#pragma once

#include "server/ledger/ledger_installment.h"

#include <QDate>
#include <optional>

// Late charges of an installment, copied from the product at disbursement.
// Past the tolerance days after the due date an installment owes the fixed
// penalty once, and late interest on its contractual amount per day past the
// tolerance, capped when the product has a cap. The days run to today, or to
// the day the installment was settled. Charges are collected before the
// contractual parts and recognised only when paid.
namespace server {

struct LateTerms
{
    bool enabled = false;
    qint64 dailyBps = 0;
    qint64 toleranceDays = 0;
    qint64 penaltyCents = 0;
    std::optional<qint64> capBps;
};

struct Charges
{
    qint64 lateInterestCents = 0;
    qint64 penaltyCents = 0;

    qint64 totalCents() const { return lateInterestCents + penaltyCents; }
    friend bool operator==(const Charges &, const Charges &) = default;
};

// What the installment has accrued as of `today` (never after its settlement).
Charges accruedCharges(const LateTerms &terms, const LedgerInstallment &installment, QDate today);
// Accrued less paid less waived, never below 0.
Charges chargesDue(const LateTerms &terms, const LedgerInstallment &installment, QDate today);

// `numerator` / `denominator` (> 0), halves away from zero.
qint64 divideHalfAway(qint64 numerator, qint64 denominator);

} // namespace server
