#pragma once

// GET /search?limit&scope&q: the records of one scope ("clients": individual
// clients and businesses; "requests"; "contracts") that match q, each only
// when the caller's routes in force open its list. An unknown scope is
// refused (400); an empty q finds nothing.
namespace server {

class ApiRoutes;

void registerSearchRoutes(ApiRoutes &routes);

} // namespace server
