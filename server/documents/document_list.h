#pragma once

#include "server/api/collection.h"

// The loan documents the server can issue right now, one row per loan and
// kind, for the generic list: the disbursement receipt and the credit
// statement of every loan, the repayment receipt of a loan with a payment
// that still stands, the guarantee contract of a loan with guarantees.
// Rows: {"id" ("<loan id>:<kind>"), "kind", "name", "loan_id", "loan_code",
// "client_name", "created_at"}; newest first (a repayment receipt dates
// from the payment it shows).
namespace server {

const CollectionSpec &loanDocumentsSpec();

} // namespace server
