#pragma once

// GET /role-scopes (managers: the operator, analyst and guarantor entries;
// everyone else: their own role's entry), PUT and DELETE
// /role-scopes/{role} (managers only: store or remove the routes a
// non-manager role holds), and GET /roles (the four roles with the size of
// their default sets and whether a scope is stored).
namespace server {

class ApiRoutes;

void registerRoleScopeRoutes(ApiRoutes &routes);

} // namespace server
