/*
 * Reads the user's organisations and switches between them through the repository. Each name
 * lookup fetches the whole list anew; no state is kept between calls.
 */
#include "features/workspace/application/organization_directory.h"

#include "core/api/repository.h"
#include "core/domain/json_reading.h"
#include "features/workspace/application/workspace_controller.h"

QCoro::Task<std::vector<Json>> OrganizationDirectory::mine()
{
    const Json answer = co_await m_repository.get(QStringLiteral("/organizations/mine"));
    co_return workspaceRows(answer);
}

QCoro::Task<QString> OrganizationDirectory::nameOf(QString organizationId)
{
    const std::vector<Json> organizations = co_await mine();
    for (const Json &organization : organizations) {
        // The id is turned into text before comparing, and the first match ends the search.
        if (readValueText(fieldOf(organization, "id"), QStringLiteral("null")) == organizationId)
            co_return readText(organization, "name").trimmed();
    }
    // A blank name also trims to empty, so callers cannot tell it from an unknown id.
    co_return QString();
}

QCoro::Task<Json> OrganizationDirectory::select(QString organizationId)
{
    Json body = Json::object();
    body["organizationId"] = toJson(organizationId);
    Json answer = co_await m_repository.write(QStringLiteral("POST"), QStringLiteral("/organizations/select"),
                                              std::move(body));
    co_return answer;
}
