/*
 * Decides which steps of the credit process a role may take on a case, by matching the role and,
 * in most checks, the case's status against fixed lists of codes. The conditions a check names
 * must all hold, and a role outside its list is refused. Asking changes nothing.
 */
#include "features/credit/domain/credit_permissions.h"

namespace {

bool statusIn(const CreditCase &creditCase, std::initializer_list<const char *> statuses)
{
    for (const char *status : statuses)
        if (creditCase.status == QLatin1String(status))
            return true;
    return false;
}

bool hasIdentifier(const CreditCase &creditCase)
{
    return !creditCase.id.isEmpty();
}

} // namespace

bool CreditPermissions::isOneOf(std::initializer_list<const char *> roles) const
{
    for (const char *role : roles)
        if (m_role == QLatin1String(role))
            return true;
    return false;
}

bool CreditPermissions::canAdvance(const CreditCase &creditCase) const
{
    // A guarantor may move a case out of documentation but no further, and an operator advances
    // none.
    if (statusIn(creditCase, {"documentation"}))
        return isOneOf({"guarantor", "analyst", "manager"});
    if (statusIn(creditCase, {"analysis", "committee"}))
        return isOneOf({"analyst", "manager"});
    return false;
}

bool CreditPermissions::canGoBack(const CreditCase &creditCase) const
{
    // Documentation is not listed, so a case at that stage cannot go back.
    return statusIn(creditCase, {"analysis", "committee"}) && isOneOf({"analyst", "manager"});
}

bool CreditPermissions::canArchive(const CreditCase &creditCase) const
{
    // The status plays no part here.
    return hasIdentifier(creditCase) && isOneOf({"analyst", "manager"});
}

bool CreditPermissions::hasLoanDocuments(const CreditCase &creditCase) const
{
    // Any of the four roles; a text that names none of them may do nothing.
    return hasIdentifier(creditCase) && isOneOf({"operator", "analyst", "manager", "guarantor"})
           && statusIn(creditCase, {"disbursed", "active", "overdue", "paid", "settled", "written_off"});
}

bool CreditPermissions::canReverse(const CreditCase &creditCase) const
{
    // These three statuses and the three in canCancel do not overlap, so no case allows both.
    // Together they make up the list in hasLoanDocuments; a new loan status has to be placed in
    // each list it belongs to.
    return hasIdentifier(creditCase) && statusIn(creditCase, {"paid", "settled", "written_off"})
           && isOneOf({"manager"});
}

bool CreditPermissions::canCancel(const CreditCase &creditCase) const
{
    return hasIdentifier(creditCase) && statusIn(creditCase, {"disbursed", "active", "overdue"})
           && isOneOf({"manager"});
}

bool CreditPermissions::canRepay(const CreditCase &creditCase) const
{
    // The same statuses as canCancel, but open to operators and analysts too.
    return hasIdentifier(creditCase) && statusIn(creditCase, {"disbursed", "active", "overdue"})
           && isOneOf({"operator", "analyst", "manager"});
}
