#pragma once

#include "server/ledger/ledger_installment.h"

#include <QString>
#include <vector>

// Keeps what was paid of an installment's contractual parts read principal
// first, as payments allocate it and as restructuring reads `paid_cents`.
// Taking a payment back can leave interest paid over open principal (an
// earlier payment paid the principal, a later one the interest); the
// remaining payments' rows are then moved from interest to principal.
namespace server {

class Transaction;

// Re-splits `installments` (their paid parts already without `reversedPaymentId`)
// between principal and interest, moving the confirmed payments' rows other
// than `reversedPaymentId`'s: earliest payment first, each payment's total on
// the installment unchanged, the payments' own component sums kept with them.
// Answers the cents moved from interest to principal (0 when nothing moved).
qint64 resplitPaidParts(Transaction &tx, std::vector<LedgerInstallment *> installments,
                        const QString &reversedPaymentId, const QString &now);

} // namespace server
