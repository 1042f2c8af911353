#pragma once

#include "core/domain/json.h"

#include <QtGlobal>

#include <vector>

// Where a loan stands, in cents, summed over its installments. A payment
// settles an installment's principal before its interest; the server's
// allocation follows the same rule, so both sides read the same position.
struct LoanPosition
{
    qint64 principalPaidCents = 0;
    qint64 interestPaidCents = 0;
    qint64 outstandingPrincipalCents = 0;
    qint64 unpaidInterestCents = 0;

    // From installment records' "principal_cents", "interest_cents" and
    // "paid_cents" (rounded, halves away from zero; missing reads 0).
    static LoanPosition fromInstallments(const std::vector<Json> &installments);

    friend bool operator==(const LoanPosition &, const LoanPosition &) = default;
};
