#pragma once

namespace server {

class ApiRoutes;

// The managers' finance reads: GET /accounts, /cash-entries, /journal and
// /accounting-periods, and POST /accounting-periods/{YYYY-MM}/close.
void registerFinanceRoutes(ApiRoutes &routes);

} // namespace server
