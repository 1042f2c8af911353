#pragma once

// The "/v1" routes that answer files: a loan's documents, and the reports
// (portfolio figures, portfolio and central-bank files).
namespace server {

class ApiRoutes;

void registerDocumentRoutes(ApiRoutes &routes);

} // namespace server
