/*
 * Splits a payment into lines and books such lines on an installment's paid fields.
 * allocatePayment only computes and leaves the installments as they are; applyAllocation makes the
 * change, and its sign lets the same code undo it. The total due and the split both take charges
 * from chargesDue, so they agree only when given the same terms and day.
 */
#include "server/ledger/payment_allocation.h"

#include <algorithm>

namespace server {

const char *componentCode(Component component)
{
    switch (component) {
    case Component::Principal: return "principal";
    case Component::Interest: return "interest";
    case Component::LateInterest: return "late_interest";
    case Component::Penalty: return "penalty";
    }
    return "principal";
}

qint64 totalDueCents(const std::vector<LedgerInstallment> &installments, const LateTerms &terms, QDate today)
{
    qint64 total = 0;
    for (const LedgerInstallment &installment : installments)
        total += installment.remainingCents() + chargesDue(terms, installment, today).totalCents();
    return total;
}

std::vector<AllocationLine> allocatePayment(const std::vector<LedgerInstallment> &installments,
                                            const LateTerms &terms, QDate today, qint64 amountCents)
{
    std::vector<AllocationLine> lines;
    qint64 left = amountCents;
    // Pays one part as far as the money goes. With 50 left, a penalty of 30 and principal of 100
    // give lines of 30 and 20, and interest gets none. A negative due counts as 0, so it cannot
    // add to `left`.
    auto take = [&](std::size_t index, Component component, qint64 due) {
        const qint64 paid = std::min(left, std::max<qint64>(0, due));
        if (paid > 0) {
            lines.push_back({index, component, paid});
            left -= paid;
        }
    };
    for (std::size_t index = 0; index < installments.size() && left > 0; ++index) {
        const LedgerInstallment &installment = installments[index];
        const Charges due = chargesDue(terms, installment, today);
        take(index, Component::Penalty, due.penaltyCents);
        take(index, Component::LateInterest, due.lateInterestCents);
        take(index, Component::Principal, installment.openPrincipalCents());
        take(index, Component::Interest, installment.openInterestCents());
    }
    return lines;
}

void applyAllocation(LedgerInstallment &installment, Component component, qint64 amountCents, int sign)
{
    // Nothing is clamped here, so a take-back must pass the same component and amount that were
    // added.
    const qint64 delta = sign * amountCents;
    switch (component) {
    case Component::Principal: installment.paidPrincipalCents += delta; break;
    case Component::Interest: installment.paidInterestCents += delta; break;
    case Component::LateInterest: installment.paidLateInterestCents += delta; break;
    case Component::Penalty: installment.paidPenaltyCents += delta; break;
    }
}

} // namespace server
