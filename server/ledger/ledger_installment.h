#pragma once

#include <QDate>
#include <QString>
#include <optional>

// One installment as the ledger's rules read it: the contractual parts, what
// was paid of each component and which charges were waived.
namespace server {

struct LedgerInstallment
{
    QString id;
    int number = 0;
    QDate dueDate;
    qint64 principalCents = 0;
    qint64 interestCents = 0;
    qint64 paidPrincipalCents = 0;
    qint64 paidInterestCents = 0;
    qint64 paidLateInterestCents = 0;
    qint64 paidPenaltyCents = 0;
    qint64 waivedLateInterestCents = 0;
    qint64 waivedPenaltyCents = 0;
    std::optional<QDate> settledOn;   // the day the contractual remainder reached 0

    qint64 contractualCents() const { return principalCents + interestCents; }
    qint64 paidCents() const { return paidPrincipalCents + paidInterestCents; }
    qint64 remainingCents() const
    {
        const qint64 left = contractualCents() - paidCents();
        return left > 0 ? left : 0;
    }
    qint64 openPrincipalCents() const
    {
        const qint64 left = principalCents - paidPrincipalCents;
        return left > 0 ? left : 0;
    }
    qint64 openInterestCents() const
    {
        const qint64 left = interestCents - paidInterestCents;
        return left > 0 ? left : 0;
    }
};

} // namespace server
