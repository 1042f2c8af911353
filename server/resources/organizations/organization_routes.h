#pragma once

namespace server {

class ApiRoutes;

// POST /organizations/register, POST /organizations/members/activate (both
// public), POST /organizations/members/invite, GET and PATCH /me, GET
// /organizations/mine, POST /organizations/select.
void registerOrganizationRoutes(ApiRoutes &routes);

} // namespace server
