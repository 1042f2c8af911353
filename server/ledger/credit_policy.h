#pragma once

#include <QString>

// The institution's approval policy: its stored settings where they exist,
// else the defaults (the settings table may be empty). The institution's
// "today" comes from organization_today.h.
namespace server {

class Transaction;

struct CreditPolicy
{
    bool selfApproval = false;
    qint64 escalationAmountCents = 100000LL * 100;   // 100 000 MZN
    bool dualControl = true;
};

CreditPolicy readCreditPolicy(Transaction &tx, const QString &organizationId);

} // namespace server
