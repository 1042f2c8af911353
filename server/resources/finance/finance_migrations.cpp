#include "server/resources/finance/finance_migrations.h"

namespace server {

namespace {

// A month closed by a manager, with the journal totals it had then. One
// row per month and organisation: the unique key is what refuses a second
// close, also when two arrive together.
const char *const kAccountingPeriods = R"SQL(
CREATE TABLE accounting_periods (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  period TEXT NOT NULL,
  status TEXT NOT NULL,
  entries BIGINT NOT NULL,
  debit_cents BIGINT NOT NULL,
  credit_cents BIGINT NOT NULL,
  closed_at TEXT NOT NULL,
  closed_by TEXT NOT NULL,
  closed_by_name TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  version BIGINT NOT NULL DEFAULT 1,
  UNIQUE (organization_id, period)
);
)SQL";

} // namespace

std::vector<Migration> financeMigrations()
{
    return {
        {65, u"accounting periods"_qs, QString::fromUtf8(kAccountingPeriods)},
    };
}

} // namespace server
