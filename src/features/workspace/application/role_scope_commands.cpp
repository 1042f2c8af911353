/*
 * Maps role scopes to the repository's REST paths and back. Reads and writes pass failures on,
 * while the lookup for one role turns them into "no restriction".
 */
#include "features/workspace/application/role_scope_commands.h"

#include "core/api/repository.h"
#include "core/domain/json_reading.h"
#include "features/workspace/application/workspace_controller.h"

QString roleScopeName(WorkspaceRole role)
{
    const QString code = workspaceRoleCode(role);
    // Without the substitute, a role with an empty code would leave the path ending at
    // "/role-scopes/", naming no role.
    return code.isEmpty() ? QStringLiteral("none") : code;
}

QCoro::Task<QList<RoleScope>> RoleScopeCommands::list()
{
    const Json answer = co_await m_repository.get(QStringLiteral("/role-scopes"));
    QList<RoleScope> scopes;
    // One malformed element makes workspaceRows throw, so no partial list is returned.
    for (const Json &element : workspaceRows(answer))
        scopes << RoleScope::fromJson(element);
    co_return scopes;
}

QCoro::Task<Json> RoleScopeCommands::save(WorkspaceRole role, QStringList routes)
{
    // Starting from an array means an empty `routes` is sent as [] and not as null.
    Json keys = Json::array();
    for (const QString &route : routes)
        keys.push_back(toJson(route));
    Json body = Json::object();
    body["routes"] = std::move(keys);
    const QString path = QStringLiteral("/role-scopes/") + roleScopeName(role);
    Json answer = co_await m_repository.write(QStringLiteral("PUT"), path, std::move(body));
    co_return answer;
}

QCoro::Task<Json> RoleScopeCommands::reset(WorkspaceRole role)
{
    const QString path = QStringLiteral("/role-scopes/") + roleScopeName(role);
    Json answer = co_await m_repository.write(QStringLiteral("DELETE"), path, Json::object());
    co_return answer;
}

QCoro::Task<std::optional<QStringList>> RoleScopeCommands::forRole(WorkspaceRole role)
{
    // Answered before any request, so a stored scope for the manager has no effect here.
    if (role == WorkspaceRole::Manager)
        co_return std::nullopt;
    try {
        const QList<RoleScope> scopes = co_await list();
        for (const RoleScope &scope : scopes) {
            if (scope.role == role)
                co_return scope.routes;
        }
    } catch (...) {
        // No scope: the role's defaults stay in force.
    }
    co_return std::nullopt;
}
