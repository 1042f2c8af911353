#pragma once

// GET "/users": the organisation's members for any member. Managers read
// the whole record; everyone else the keys that name a person in lists
// (id, user_id, name, role, active, status), so contact details stay with
// the managers and cannot be found through the search either.
namespace server {

class ApiRoutes;

void registerMemberListRoutes(ApiRoutes &routes);

} // namespace server
