#pragma once

#include "features/auth/domain/workspace_role.h"

#include <QString>
#include <QStringList>
#include <optional>

// The routes a role opens when the server holds no scope for it, in listing
// order. Keys beginning with "home:" name dashboard blocks, not screens; the
// manager's set lists none because the manager passes every one of them.
const QStringList &defaultRoutes(WorkspaceRole role);

// Which routes the signed-in role may open: its default set, or, for every
// role but the manager, the scope the server returned (even an empty one).
class RouteAccess
{
public:
    RouteAccess(WorkspaceRole role, std::optional<QStringList> scopeRoutes);

    bool allows(const QString &key) const;
    const QStringList &routes() const;
    const QStringList &defaultRoutes() const;
    // The first screen of the routes in force, "dashboard" when they name
    // none: where a page goes when its current route is no longer allowed.
    QString firstAllowedRoute() const;

private:
    WorkspaceRole m_role;
    std::optional<QStringList> m_scopeRoutes;
};
