#pragma once

// PUT /users (a member's name, role and access) and DELETE /users/{id}
// (removal of a member), both for managers only. The organisation always
// keeps an active manager: no write here can demote, deactivate or remove
// the last one.
namespace server {

class ApiRoutes;

void registerMemberWriteRoutes(ApiRoutes &routes);

} // namespace server
