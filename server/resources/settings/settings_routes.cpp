/*
 * Connects the settings page and the batch update to their paths. Reading passes on text that is
 * already JSON; updating reads the batch in full before storing any of it.
 */
#include "server/resources/settings/settings_routes.h"

#include "server/api/api_routes.h"
#include "server/resources/settings/settings_rows.h"

namespace server {

namespace {

// One identity image is up to 3 MiB of Base64 plus its wrapping.
constexpr std::size_t kBatchBodyBytes = 8 * 1024 * 1024;

} // namespace

void registerSettingsRoutes(ApiRoutes &routes)
{
    routes.get("/organization-settings", [](const Request &request, const Caller &caller, Transaction &tx) {
        return Answer::jsonText(200, settingsPageText(tx, caller.organizationId(), parseListQuery(request)));
    });
    routes.add(Method::Post, "/organization-settings/batch",
               [](const Request &request, const Caller &caller, Transaction &tx) {
                   // Comes before the batch is read, so a caller who is not a manager learns
                   // nothing about which keys or values are accepted.
                   caller.requireRole({Role::Manager});
                   const SettingsBatch batch = readSettingsBatch(request.json());
                   Json answer = Json::object();
                   // The number of writes carried out, deletions included.
                   answer["updated"] = storeSettings(tx, caller, batch);
                   return Answer::ok(answer);
               },
               ApiRouteOptions{.maxBodyBytes = kBatchBodyBytes});
}

} // namespace server
