/*
 * Decides which route keys a role may open. Each role has a fixed default list, and RouteAccess
 * pairs a role with an optional server scope. Its routes() picks the list in force, and both the
 * permission check and the choice of a landing screen go through it, so a change to that choice
 * reaches both.
 */
#include "features/workspace/domain/route_access.h"

namespace {

QStringList keys(std::initializer_list<const char *> names)
{
    QStringList list;
    list.reserve(int(names.size()));
    for (const char *name : names)
        list << QString::fromUtf8(name);
    return list;
}

} // namespace

const QStringList &defaultRoutes(WorkspaceRole role)
{
    // Order matters here: firstAllowedRoute() takes the first screen, so the manager's default
    // landing route is "users", while the other three lists start with "dashboard".
    static const QStringList manager = keys({
        "users", "audit", "dashboard", "simulator", "clients", "businesses", "co-signers", "products", "requests",
        "financing", "financial-analysis", "credit-approval", "credit-authorization", "credit-disbursement",
        "credit-status", "credit-restructuring", "loans", "contracts", "payments", "receipts", "payment-reversals",
        "reports", "aml-alerts", "field-visits", "documents", "client-guarantors", "risk-scores", "accounts",
        "cash-entries", "journal", "accounting-periods", "reconciliations", "account-transfers", "branches", "roles",
        "organization-settings", "sync-operations", "backup-archives", "retention-policies", "settings", "pending",
        "credit-portfolio", "collections", "report-exports", "report-records", "report-letters", "report-bm",
        "report-credits", "report-clients", "report-financial", "report-misc", "finance-earnings", "finance-balances",
        "finance-reversals", "finance-income", "finance-expenses", "finance-disbursements", "finance-refunds",
        "finance-overdue", "finance-upcoming", "finance-assets", "admin-accounting", "admin-sync", "admin-aml",
        "admin-users", "admin-backup", "general-settings",
    });
    static const QStringList analyst = keys({
        "dashboard", "simulator", "finance-overdue", "finance-upcoming", "requests", "financial-analysis",
        "credit-approval", "risk-scores", "aml-alerts", "field-visits", "documents", "client-guarantors", "pending",
        "home:overdue", "home:due-soon", "home:pending-requests", "home:quick-actions", "home:ageing",
        "home:requests-chart",
    });
    static const QStringList guarantor = keys({
        "dashboard", "simulator", "finance-overdue", "finance-upcoming", "client-guarantors", "documents", "pending",
        "home:overdue", "home:due-soon", "home:quick-actions",
    });
    // Named unlike its neighbours because "operator" is a C++ keyword.
    static const QStringList operatorRoutes = keys({
        "dashboard", "simulator", "finance-overdue", "finance-upcoming", "clients", "businesses", "co-signers",
        "requests", "financing", "documents", "pending", "home:overdue", "home:due-soon", "home:clients",
        "home:pending-requests", "home:quick-actions", "home:requests-chart",
    });
    switch (role) {
    case WorkspaceRole::Manager:
        return manager;
    case WorkspaceRole::Analyst:
        return analyst;
    case WorkspaceRole::Guarantor:
        return guarantor;
    case WorkspaceRole::Operator:
    // A role of None gets the operator's list, not an empty one.
    case WorkspaceRole::None:
        return operatorRoutes;
    }
    // Reached only by a value outside the enumerators above; it gives such a value the operator's
    // list too.
    return operatorRoutes;
}

// An absent scope and an empty one differ: std::nullopt selects the role's defaults, while an
// empty list replaces them and allows nothing.
RouteAccess::RouteAccess(WorkspaceRole role, std::optional<QStringList> scopeRoutes)
    : m_role(role), m_scopeRoutes(std::move(scopeRoutes))
{
}

bool RouteAccess::allows(const QString &key) const
{
    if (routes().contains(key))
        return true;
    // The manager's list holds no "home:" keys, so they pass by prefix; for other roles each block
    // must be listed.
    return m_role == WorkspaceRole::Manager && key.startsWith(u"home:");
}

// The reference may point into this object's own scope, so it must not outlive the RouteAccess.
const QStringList &RouteAccess::routes() const
{
    if (m_role != WorkspaceRole::Manager && m_scopeRoutes)
        return *m_scopeRoutes;
    return defaultRoutes();
}

const QStringList &RouteAccess::defaultRoutes() const
{
    // The leading :: selects the free function; without it the name would resolve to this member,
    // which takes no argument.
    return ::defaultRoutes(m_role);
}

QString RouteAccess::firstAllowedRoute() const
{
    // Dashboard blocks and empty keys are skipped because neither names a screen: a scope of
    // "home:overdue", "clients" gives "clients".
    for (const QString &key : routes()) {
        if (!key.startsWith(u"home:") && !key.isEmpty())
            return key;
    }
    return QStringLiteral("dashboard");
}
