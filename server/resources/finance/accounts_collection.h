#pragma once

#include "server/api/collection.h"

namespace server {

class ApiRoutes;

// The organisation's money accounts (table "accounts"): one table for the
// payment accounts of repayment and disbursement forms and the finance
// accounts, so a chosen account is the one whose balance finance shows.
const CollectionSpec &accountsSpec();
// The same, limited to active accounts.
const CollectionSpec &activeAccountsSpec();
Json accountJson(const SqlRow &row);

// GET /payment-accounts: every active account, unpaged.
void registerPaymentAccountRoutes(ApiRoutes &routes);

} // namespace server
