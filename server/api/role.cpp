/*
 * Maps member roles to their stored codes and to fixed lists of route keys. The two code functions
 * are inverses for the four roles, so a code written by one is read back by the other. The lists
 * are function statics, built on the first call and handed out by reference, so callers share them
 * and copy one before changing it. The lists also depend on each other: a key added to a default
 * set belongs in the grantable or the always-kept list too.
 */
#include "server/api/role.h"

namespace server {

// The switch has no default, so a compiler that warns about enums can point out a new role without
// a code. The last return is reached only by a value outside the enumerators.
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

// The comparison is exact and case-sensitive: "manager" gives Manager, while "Manager" or an empty
// text gives nullopt, which the caller has to handle.
std::optional<Role> roleFromCode(const QString &code)
{
    if (code == u"manager") return Role::Manager;
    if (code == u"operator") return Role::Operator;
    if (code == u"analyst") return Role::Analyst;
    if (code == u"guarantor") return Role::Guarantor;
    return std::nullopt;
}

// A manager gets an empty list here, not the full one, so code that needs the manager's screens
// has to ask managerRoutes().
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

// No "home:" key stands in this list, so a check of such a key against it alone would fail for a
// manager.
const QStringList &managerRoutes()
{
    static const QStringList routes{
        u"users"_qs, u"audit"_qs, u"dashboard"_qs, u"simulator"_qs, u"clients"_qs, u"businesses"_qs,
        u"co-signers"_qs, u"products"_qs, u"requests"_qs, u"financing"_qs, u"financial-analysis"_qs,
        u"credit-approval"_qs, u"credit-authorization"_qs, u"credit-disbursement"_qs, u"credit-status"_qs,
        u"credit-restructuring"_qs, u"loans"_qs, u"contracts"_qs, u"payments"_qs, u"receipts"_qs,
        u"payment-reversals"_qs, u"reports"_qs, u"aml-alerts"_qs, u"field-visits"_qs, u"documents"_qs,
        u"client-guarantors"_qs, u"risk-scores"_qs, u"accounts"_qs, u"cash-entries"_qs, u"journal"_qs,
        u"accounting-periods"_qs, u"reconciliations"_qs, u"account-transfers"_qs, u"branches"_qs, u"roles"_qs,
        u"organization-settings"_qs, u"sync-operations"_qs, u"backup-archives"_qs, u"retention-policies"_qs,
        u"settings"_qs, u"pending"_qs, u"credit-portfolio"_qs, u"collections"_qs, u"report-exports"_qs,
        u"report-records"_qs, u"report-letters"_qs, u"report-bm"_qs, u"report-credits"_qs, u"report-clients"_qs,
        u"report-financial"_qs, u"report-misc"_qs, u"finance-earnings"_qs, u"finance-balances"_qs,
        u"finance-reversals"_qs, u"finance-income"_qs, u"finance-expenses"_qs, u"finance-disbursements"_qs,
        u"finance-refunds"_qs, u"finance-overdue"_qs, u"finance-upcoming"_qs, u"finance-assets"_qs,
        u"admin-accounting"_qs, u"admin-sync"_qs, u"admin-aml"_qs, u"admin-users"_qs, u"admin-backup"_qs,
        u"general-settings"_qs};
    return routes;
}

// Together with alwaysKeptRoutes() this covers each key of the three default sets. The two lists
// do not overlap: "dashboard", "requests", "documents" and "pending" are kept, not granted.
const QStringList &grantableRoutes()
{
    static const QStringList routes{
        u"home:disbursed"_qs, u"home:overdue"_qs, u"home:due-soon"_qs, u"home:late-interest"_qs,
        u"home:clients"_qs, u"home:daily-disbursement"_qs, u"home:daily-repayment"_qs, u"home:portfolio"_qs,
        u"home:pending-requests"_qs, u"home:projection"_qs, u"home:quick-actions"_qs, u"home:ageing"_qs,
        u"home:recent-repayments"_qs, u"home:recent-disbursements"_qs, u"home:recent-activity"_qs,
        u"home:loan-distribution"_qs, u"home:client-distribution"_qs, u"home:disbursement-chart"_qs,
        u"home:requests-chart"_qs, u"simulator"_qs, u"credit-portfolio"_qs, u"collections"_qs,
        u"finance-overdue"_qs, u"finance-upcoming"_qs, u"financing"_qs, u"financial-analysis"_qs,
        u"credit-approval"_qs, u"credit-status"_qs, u"credit-restructuring"_qs, u"clients"_qs, u"businesses"_qs,
        u"client-guarantors"_qs, u"co-signers"_qs, u"report-exports"_qs, u"report-records"_qs,
        u"report-letters"_qs, u"report-bm"_qs, u"report-credits"_qs, u"report-clients"_qs, u"report-misc"_qs,
        u"risk-scores"_qs, u"field-visits"_qs, u"aml-alerts"_qs, u"audit"_qs, u"products"_qs};
    return routes;
}

// This has to be intersected with the role's defaults before use. Analyst and operator hold all
// four keys, but the guarantor's defaults lack "requests", so that role keeps three.
const QStringList &alwaysKeptRoutes()
{
    static const QStringList routes{u"dashboard"_qs, u"requests"_qs, u"documents"_qs, u"pending"_qs};
    return routes;
}

} // namespace server
