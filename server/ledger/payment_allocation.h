#pragma once

#include "server/ledger/late_charges.h"
#include "server/ledger/ledger_installment.h"

#include <QDate>
#include <vector>

// How a payment is spread over a loan's installments: oldest first, settled
// ones skipped, and within one installment the penalty due, the late
// interest due, then principal, then interest (a payment settles principal
// first, as the restructuring position reads it). What is left after an
// installment goes on to the next, future ones included (prepayment).
namespace server {

enum class Component { Principal, Interest, LateInterest, Penalty };

// "principal", "interest", "late_interest", "penalty".
const char *componentCode(Component component);

struct AllocationLine
{
    std::size_t installment = 0;   // index into the installments given
    Component component = Component::Principal;
    qint64 amountCents = 0;
};

// Everything a payment may still pay on the loan today: contractual
// remainders and charges due.
qint64 totalDueCents(const std::vector<LedgerInstallment> &installments, const LateTerms &terms, QDate today);

// The allocation of `amountCents` (at most totalDueCents); installments in
// number order. Lines of 0 are left out.
std::vector<AllocationLine> allocatePayment(const std::vector<LedgerInstallment> &installments,
                                            const LateTerms &terms, QDate today, qint64 amountCents);

// Adds (sign 1) or takes back (sign -1) `line` on its installment.
void applyAllocation(LedgerInstallment &installment, Component component, qint64 amountCents, int sign);

} // namespace server
