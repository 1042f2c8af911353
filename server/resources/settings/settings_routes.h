#pragma once

namespace server {

class ApiRoutes;

// GET "/organization-settings" (every member: the workspace loads it) and
// POST "/organization-settings/batch" (managers).
void registerSettingsRoutes(ApiRoutes &routes);

} // namespace server
