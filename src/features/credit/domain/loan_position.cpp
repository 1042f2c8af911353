/*
 * Sums what is paid and still owed over a loan's installments, splitting each payment within its
 * own row, so an overpaid row does not lower another row's debt.
 */
#include "features/credit/domain/loan_position.h"

#include "core/domain/json_reading.h"

#include <algorithm>

LoanPosition LoanPosition::fromInstallments(const std::vector<Json> &installments)
{
    LoanPosition position;
    qint64 principalDue = 0;
    qint64 interestDue = 0;
    for (const Json &row : installments) {
        const qint64 principal = readCents(row, "principal_cents").value_or(0);
        const qint64 interest = readCents(row, "interest_cents").value_or(0);
        const qint64 paid = readCents(row, "paid_cents").value_or(0);
        // With principal 1000 and interest 200, paid 1100 puts 100 on interest; paid 900 gives
        // -100, held at 0; paid 1500 gives 500, held at 200.
        qint64 interestPaid = paid - principal;
        if (interestPaid < 1)
            interestPaid = 0;
        else if (interestPaid > interest)
            interestPaid = interest;
        position.principalPaidCents += std::min(paid, principal);
        position.interestPaidCents += interestPaid;
        principalDue += principal;
        interestDue += interest;
    }
    position.outstandingPrincipalCents = principalDue - position.principalPaidCents;
    position.unpaidInterestCents = interestDue - position.interestPaidCents;
    return position;
}
