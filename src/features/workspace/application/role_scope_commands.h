#pragma once

#include "core/domain/json.h"
#include "features/auth/domain/workspace_role.h"
#include "features/workspace/domain/role_scope.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <optional>

class Repository;

// The server's role scopes: read them, replace or drop one role's routes,
// and the routes in force for a role.
class RoleScopeCommands
{
public:
    // Not owned; must outlive every task started here.
    explicit RoleScopeCommands(Repository &repository) : m_repository(repository) {}

    // GET "/role-scopes" in the server's order; a failure, or an answer that
    // is no list of objects, reaches the caller.
    QCoro::Task<QList<RoleScope>> list();
    // PUT "/role-scopes/<role>" with {"routes": [...]}.
    QCoro::Task<Json> save(WorkspaceRole role, QStringList routes);
    // DELETE "/role-scopes/<role>" with an empty body.
    QCoro::Task<Json> reset(WorkspaceRole role);
    // The routes of the first scope for `role`; none for the manager (never
    // narrowed), when no scope matches or when anything fails.
    QCoro::Task<std::optional<QStringList>> forRole(WorkspaceRole role);

private:
    Repository &m_repository;
};

// The role's name in the scope paths: "manager" ... and "none".
QString roleScopeName(WorkspaceRole role);
