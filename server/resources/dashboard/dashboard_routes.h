#pragma once

namespace server {

class ApiRoutes;

// GET /dashboard?from=YYYY-MM-DD&to=YYYY-MM-DD (both or neither; neither:
// the current month of the organisation): any member.
void registerDashboardRoutes(ApiRoutes &routes);

} // namespace server
