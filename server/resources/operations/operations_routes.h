#pragma once

namespace server {

class ApiRoutes;

// GET /operations/{key} and POST /operations/{key}/cancel. Both are outside
// the idempotency layer: the cancel carries the cancelled write's own key.
// Keys are per user, so another user's key reads "unknown".
void registerOperationsRoutes(ApiRoutes &routes);

} // namespace server
