#include "server/api/role.h"

namespace server {

QString roleCode(Role role)
{
    switch (role) {
    case Role::Manager: return u"manager"_qs;
    case Role::Operator: return u"operator"_qs;
    case Role::Analyst: return u"analyst"_qs;
    case Role::Guarantor: return u"guarantor"_qs;
    }
    return u"operator"_qs;
}

std::optional<Role> roleFromCode(const QString &code)
{
    if (code == u"manager") return Role::Manager;
    if (code == u"operator") return Role::Operator;
    if (code == u"analyst") return Role::Analyst;
    if (code == u"guarantor") return Role::Guarantor;
    return std::nullopt;
}

const QStringList &defaultRoutes(Role role)
{
    static const QStringList analyst{
        u"dashboard"_qs, u"simulator"_qs, u"finance-overdue"_qs, u"finance-upcoming"_qs, u"requests"_qs,
        u"financial-analysis"_qs, u"credit-approval"_qs, u"risk-scores"_qs, u"aml-alerts"_qs, u"field-visits"_qs,
        u"documents"_qs, u"client-guarantors"_qs, u"pending"_qs, u"home:overdue"_qs, u"home:due-soon"_qs,
        u"home:pending-requests"_qs, u"home:quick-actions"_qs, u"home:ageing"_qs, u"home:requests-chart"_qs};
    static const QStringList guarantor{
        u"dashboard"_qs, u"simulator"_qs, u"finance-overdue"_qs, u"finance-upcoming"_qs, u"client-guarantors"_qs,
        u"documents"_qs, u"pending"_qs, u"home:overdue"_qs, u"home:due-soon"_qs, u"home:quick-actions"_qs};
    static const QStringList operatorRoutes{
        u"dashboard"_qs, u"simulator"_qs, u"finance-overdue"_qs, u"finance-upcoming"_qs, u"clients"_qs,
        u"businesses"_qs, u"co-signers"_qs, u"requests"_qs, u"financing"_qs, u"documents"_qs, u"pending"_qs,
        u"home:overdue"_qs, u"home:due-soon"_qs, u"home:clients"_qs, u"home:pending-requests"_qs,
        u"home:quick-actions"_qs, u"home:requests-chart"_qs};
    static const QStringList none;
    switch (role) {
    case Role::Analyst: return analyst;
    case Role::Guarantor: return guarantor;
    case Role::Operator: return operatorRoutes;
    case Role::Manager: return none;
    }
    return none;
}

} // namespace server
