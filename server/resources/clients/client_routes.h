#pragma once

namespace server {

class ApiRoutes;

// Individual clients: GET, POST "/clients", PUT "/clients/{id}" (edit and
// archive), POST "/clients/{id}/kyc", POST "/clients/import", GET
// "/clients/{id}/360" and GET "/clients/{id}/risk"; and their references
// (client_references.h).
void registerClientRoutes(ApiRoutes &routes);

} // namespace server
