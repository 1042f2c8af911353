#pragma once

#include "core/domain/json.h"

// POST "/clients/import": a batch of clients from a spreadsheet, checked
// record by record. Records that fail the client form's rules count as
// invalid, records whose document (else phone) is already known, stored or
// earlier in the batch, as duplicates; the others are created. One
// transaction: a refused batch stores nothing.
namespace server {

class Caller;
class Transaction;

constexpr int kMaxImportedClients = 5000;

// {"total", "imported", "duplicates", "invalid"}.
Json importClients(Transaction &tx, const Caller &caller, const Json &body);

} // namespace server
