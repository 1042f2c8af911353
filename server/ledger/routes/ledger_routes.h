#pragma once

// The loan ledger's "/v1" routes: the disbursement of a request, loans and
// their installments, 360 view, resolutions, top-ups and adjustments,
// payments, receipts and payment reversals.
namespace server {

class ApiRoutes;

void registerLedgerRoutes(ApiRoutes &routes);

} // namespace server
