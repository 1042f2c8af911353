#pragma once

namespace server {

class ApiRoutes;

// GET, POST "/requests" and the credit process on one request: stage,
// archive, financial analysis, authorisation and terms.
void registerRequestRoutes(ApiRoutes &routes);

} // namespace server
