#pragma once

namespace server {

class ApiRoutes;

// GET "/audit": the organisation's audit entries, newest first, for the
// members who hold the "audit" route. Nothing changes or deletes entries.
void registerAuditRoutes(ApiRoutes &routes);

} // namespace server
