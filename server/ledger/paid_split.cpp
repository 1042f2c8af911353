/*
 * Restores the principal-first order on installments once a payment has been taken back, in the
 * database rows and in the caller's LedgerInstallment objects alike. The gap in paid principal is
 * worked out from the objects, the remaining confirmed payments are read as one share each, and
 * their interest then fills the gap. Rows and objects change in step, so objects whose transaction
 * is rolled back no longer match the database and must be loaded again.
 */
#include "server/ledger/paid_split.h"

#include "server/storage/transaction.h"

#include <algorithm>

namespace server {

namespace {

struct PaymentShare
{
    QString paymentId;
    qint64 principalCents = 0;
    qint64 interestCents = 0;
};

// The contractual rows of the confirmed payments on `installmentId`, oldest payment first.
std::vector<PaymentShare> sharesOn(Transaction &tx, const QString &installmentId, const QString &reversedPaymentId)
{
    const std::vector<SqlRow> rows
        = tx.all(u"SELECT a.payment_id, a.component, a.amount_cents FROM payment_allocations a "
                 "JOIN payments p ON p.id = a.payment_id WHERE a.installment_id = ? AND p.status = 'confirmed' "
                 "AND p.id <> ? AND a.component IN ('principal', 'interest') ORDER BY p.created_at, p.id"_qs,
                 {installmentId, reversedPaymentId});
    std::vector<PaymentShare> shares;
    for (const SqlRow &row : rows) {
        // Compares only with the last share, so it relies on the ORDER BY keeping one payment's
        // rows together; `p.id` does that for payments with the same `created_at`.
        if (shares.empty() || shares.back().paymentId != row.text(0))
            shares.push_back({row.text(0), 0, 0});
        (row.text(1) == u"principal" ? shares.back().principalCents : shares.back().interestCents) += row.whole(2);
    }
    return shares;
}

void moveToPrincipal(Transaction &tx, const QString &installmentId, const PaymentShare &share, qint64 cents,
                     const QString &now)
{
    // An interest row that would fall to zero is deleted, so no empty allocation stays behind.
    if (share.interestCents == cents)
        tx.exec(u"DELETE FROM payment_allocations WHERE payment_id = ? AND installment_id = ? "
                "AND component = 'interest'"_qs,
                {share.paymentId, installmentId});
    else
        tx.exec(u"UPDATE payment_allocations SET amount_cents = amount_cents - ? WHERE payment_id = ? "
                "AND installment_id = ? AND component = 'interest'"_qs,
                {cents, share.paymentId, installmentId});
    // No principal in the share means no row to add to: an UPDATE would match nothing and the
    // cents taken from interest would vanish.
    if (share.principalCents > 0)
        tx.exec(u"UPDATE payment_allocations SET amount_cents = amount_cents + ? WHERE payment_id = ? "
                "AND installment_id = ? AND component = 'principal'"_qs,
                {cents, share.paymentId, installmentId});
    else
        tx.exec(u"INSERT INTO payment_allocations (payment_id, installment_id, component, amount_cents) "
                "VALUES (?, ?, 'principal', ?)"_qs,
                {share.paymentId, installmentId, cents});
    tx.exec(u"UPDATE payments SET principal_cents = principal_cents + ?, interest_cents = interest_cents - ?, "
            "version = version + 1, updated_at = ? WHERE id = ?"_qs,
            {cents, cents, now, share.paymentId});
}

} // namespace

qint64 resplitPaidParts(Transaction &tx, std::vector<LedgerInstallment *> installments,
                        const QString &reversedPaymentId, const QString &now)
{
    qint64 moved = 0;
    for (LedgerInstallment *installment : installments) {
        // Example: principal 100, a paid total of 20 and paid principal 0 give min(20, 100) - 0 =
        // 20 to move.
        const qint64 paid = installment->paidCents();
        // Never negative: paid principal is at most both the paid total and the principal.
        qint64 shortfall = std::min(paid, installment->principalCents) - installment->paidPrincipalCents;
        if (shortfall <= 0)
            continue;
        for (const PaymentShare &share : sharesOn(tx, installment->id, reversedPaymentId)) {
            // A payment gives at most its own interest. With a shortfall of 50 and shares holding
            // 30 and 40, the first gives 30 and the second 20.
            const qint64 cents = std::min(shortfall, share.interestCents);
            if (cents <= 0)
                continue;
            moveToPrincipal(tx, installment->id, share, cents, now);
            installment->paidPrincipalCents += cents;
            installment->paidInterestCents -= cents;
            shortfall -= cents;
            moved += cents;
            if (shortfall == 0)
                break;
        }
    }
    return moved;
}

} // namespace server
