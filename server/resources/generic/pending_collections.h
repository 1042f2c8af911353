#pragma once

namespace server {

class ApiRoutes;

// Lists whose records no feature of the server produces yet: they answer
// an empty page ({"data": [], "total": 0}) to the same list parameters as
// every collection, so the generic list shows its empty state. Their
// records, once they exist, are flat and carry `id`, `code`, `status` and
// `created_at`:
//
//   GET /field-visits        any member   planned visits to a client: client_id, client_name,
//                                         scheduled_for ("YYYY-MM-DD"), officer_name, purpose, status
//   GET /reconciliations     any member   account statements checked against the books: account_id,
//                                         account_name, period, statement_balance_cents, book_balance_cents,
//                                         difference_cents, status
//   GET /account-transfers   any member   money moved between two accounts: from_account_name,
//                                         to_account_name, amount_cents, description, status
//   GET /retention-policies  any member   how long records are kept: name, record_type, retention_days,
//                                         status
//   GET /aml-alerts          any member   id, code ("AML-…"), reference, client_id, client_name, client_code,
//                                         reason, severity ("low"|"medium"|"high"), status ("open"|
//                                         "investigating"|"resolved"|"dismissed"), created_by_name,
//                                         resolved_by_name, resolved_at, created_at, updated_at
//   GET /sync-operations     managers     id, code ("SYN-…"), reference, operation, payload_hash, status
//                                         ("accepted"|"applied"|"rejected"), error, created_at, updated_at
//   GET /backup-archives     managers     id, code, kind ("scheduled"|"manual"|"pre_restore"|"imported"),
//                                         status ("available"|"restoring"), row_count, table_count,
//                                         size_bytes, verified_at, created_by_name, created_at, updated_at
void registerPendingCollectionRoutes(ApiRoutes &routes);

} // namespace server
