#include "server/ledger/ledger_migrations.h"

namespace server {

namespace {

// A loan keeps the figures every list shows, maintained in the transaction
// of each write: `state` is "open", "paid", "written_off" or "settled"
// (active and overdue are told apart at read time from
// `oldest_open_due_date`, the due date of the oldest installment with
// something left). Pricing and late terms are the product's at disbursement.
const char *const kLoans = R"SQL(
CREATE TABLE loans (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  request_id TEXT NOT NULL REFERENCES requests (id),
  client_id TEXT NOT NULL REFERENCES clients (id),
  product_id TEXT NOT NULL REFERENCES products (id),
  account_id TEXT NOT NULL REFERENCES accounts (id),
  currency TEXT NOT NULL,
  state TEXT NOT NULL,
  restructured BOOLEAN NOT NULL DEFAULT FALSE,
  amount_cents BIGINT NOT NULL,
  principal_cents BIGINT NOT NULL,
  balance_cents BIGINT NOT NULL,
  open_principal_cents BIGINT NOT NULL,
  open_interest_cents BIGINT NOT NULL,
  oldest_open_due_date TEXT,
  installment_cents BIGINT NOT NULL,
  payments_count BIGINT NOT NULL DEFAULT 0,
  settled_installments BIGINT NOT NULL DEFAULT 0,
  total_installments BIGINT NOT NULL DEFAULT 0,
  maturity_date TEXT,
  months BIGINT NOT NULL,
  term_days BIGINT,
  term_unit TEXT NOT NULL,
  payment_frequency TEXT NOT NULL,
  interest_method TEXT NOT NULL,
  rate_period TEXT NOT NULL,
  annual_rate_bps BIGINT NOT NULL,
  rate_bps BIGINT NOT NULL,
  rate_tier TEXT,
  late_interest_enabled BOOLEAN NOT NULL DEFAULT FALSE,
  late_interest_daily_bps BIGINT NOT NULL DEFAULT 0,
  late_tolerance_days BIGINT NOT NULL DEFAULT 0,
  late_penalty_cents BIGINT NOT NULL DEFAULT 0,
  late_interest_cap_bps BIGINT,
  purpose TEXT,
  officer_id TEXT,
  officer_name TEXT NOT NULL,
  disbursed_at TEXT NOT NULL,
  rescheduled_at TEXT,
  overdue_noticed_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  version BIGINT NOT NULL DEFAULT 1,
  UNIQUE (organization_id, code),
  UNIQUE (request_id)
);
CREATE INDEX loans_open_first ON loans (organization_id,
  (CASE WHEN state = 'open' THEN 0 ELSE 1 END), updated_at DESC, id DESC);
CREATE INDEX loans_newest ON loans (organization_id, created_at DESC, id DESC);
CREATE INDEX loans_by_client ON loans (organization_id, client_id);
CREATE INDEX loans_open_by_due ON loans (organization_id, state, oldest_open_due_date);
CREATE TABLE installments (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  loan_id TEXT NOT NULL REFERENCES loans (id) ON DELETE CASCADE,
  number BIGINT NOT NULL,
  due_date TEXT NOT NULL,
  principal_cents BIGINT NOT NULL,
  interest_cents BIGINT NOT NULL,
  paid_principal_cents BIGINT NOT NULL DEFAULT 0,
  paid_interest_cents BIGINT NOT NULL DEFAULT 0,
  paid_late_interest_cents BIGINT NOT NULL DEFAULT 0,
  paid_penalty_cents BIGINT NOT NULL DEFAULT 0,
  waived_late_interest_cents BIGINT NOT NULL DEFAULT 0,
  waived_penalty_cents BIGINT NOT NULL DEFAULT 0,
  settled_at TEXT,
  settled_on TEXT,
  archived BOOLEAN NOT NULL DEFAULT FALSE,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX installments_by_loan ON installments (loan_id, archived, number);
)SQL";

// Payments with their allocation summed per component, and the rows the
// sums come from: one per (payment, installment, component), so a reversal
// takes back exactly what its payment put in.
const char *const kPayments = R"SQL(
CREATE TABLE payments (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  loan_id TEXT NOT NULL REFERENCES loans (id),
  account_id TEXT NOT NULL REFERENCES accounts (id),
  amount_cents BIGINT NOT NULL,
  method TEXT NOT NULL,
  external_reference TEXT,
  status TEXT NOT NULL,
  principal_cents BIGINT NOT NULL DEFAULT 0,
  interest_cents BIGINT NOT NULL DEFAULT 0,
  late_interest_cents BIGINT NOT NULL DEFAULT 0,
  penalty_cents BIGINT NOT NULL DEFAULT 0,
  reversal_reason TEXT,
  reversed_at TEXT,
  reversed_by TEXT,
  created_by TEXT NOT NULL,
  created_by_name TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  version BIGINT NOT NULL DEFAULT 1,
  UNIQUE (organization_id, code)
);
CREATE INDEX payments_newest ON payments (organization_id, created_at DESC, id DESC);
CREATE INDEX payments_by_loan ON payments (loan_id, created_at);
CREATE TABLE payment_allocations (
  payment_id TEXT NOT NULL REFERENCES payments (id) ON DELETE CASCADE,
  installment_id TEXT NOT NULL REFERENCES installments (id) ON DELETE CASCADE,
  component TEXT NOT NULL,
  amount_cents BIGINT NOT NULL,
  PRIMARY KEY (payment_id, installment_id, component)
);
CREATE TABLE payment_reversals (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  payment_id TEXT NOT NULL UNIQUE REFERENCES payments (id),
  loan_id TEXT NOT NULL REFERENCES loans (id),
  amount_cents BIGINT NOT NULL,
  reason TEXT NOT NULL,
  created_by TEXT NOT NULL,
  created_by_name TEXT NOT NULL,
  created_at TEXT NOT NULL,
  UNIQUE (organization_id, code)
);
CREATE INDEX payment_reversals_newest ON payment_reversals (organization_id, created_at DESC, id DESC);
)SQL";

// Write-offs and settlements (with the charges they waived, per
// installment, so a reversal gives them back) and the adjustments of
// top-ups and restructurings with both pictures of the loan.
const char *const kResolutions = R"SQL(
CREATE TABLE loan_resolutions (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  loan_id TEXT NOT NULL REFERENCES loans (id) ON DELETE CASCADE,
  resolution_type TEXT NOT NULL,
  reason TEXT NOT NULL,
  previous_balance_cents BIGINT NOT NULL,
  previous_status TEXT NOT NULL,
  open_principal_cents BIGINT NOT NULL,
  waived TEXT NOT NULL DEFAULT '[]',
  resolved_by TEXT NOT NULL,
  resolved_by_name TEXT NOT NULL,
  created_at TEXT NOT NULL,
  reversal_id TEXT,
  reversed_at TEXT,
  reversed_by TEXT,
  reversed_by_name TEXT,
  reversal_reason TEXT
);
CREATE INDEX loan_resolutions_by_loan ON loan_resolutions (loan_id, created_at DESC);
CREATE TABLE loan_adjustments (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  loan_id TEXT NOT NULL REFERENCES loans (id) ON DELETE CASCADE,
  adjustment_type TEXT NOT NULL,
  reason TEXT NOT NULL,
  previous_snapshot TEXT NOT NULL,
  new_snapshot TEXT NOT NULL,
  amount_cents BIGINT NOT NULL DEFAULT 0,
  created_by TEXT NOT NULL,
  created_by_name TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX loan_adjustments_by_loan ON loan_adjustments (loan_id, created_at DESC);
)SQL";

// Money through the accounts (immutable, signed) and the double-entry
// journal of every movement.
const char *const kBooks = R"SQL(
CREATE TABLE cash_entries (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  account_id TEXT NOT NULL REFERENCES accounts (id),
  type TEXT NOT NULL,
  source TEXT NOT NULL,
  amount_cents BIGINT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  reference_code TEXT,
  client_name TEXT,
  loan_id TEXT,
  payment_id TEXT,
  created_by TEXT,
  created_by_name TEXT,
  created_at TEXT NOT NULL,
  UNIQUE (organization_id, code)
);
CREATE INDEX cash_entries_newest ON cash_entries (organization_id, created_at DESC, id DESC);
CREATE INDEX cash_entries_by_account ON cash_entries (account_id, created_at);
CREATE TABLE journal_entries (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  reference TEXT,
  source TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  loan_id TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (organization_id, code)
);
CREATE INDEX journal_entries_newest ON journal_entries (organization_id, created_at DESC, id DESC);
CREATE TABLE journal_lines (
  entry_id TEXT NOT NULL REFERENCES journal_entries (id) ON DELETE CASCADE,
  position BIGINT NOT NULL,
  account TEXT NOT NULL,
  debit_cents BIGINT NOT NULL DEFAULT 0,
  credit_cents BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (entry_id, position)
);
)SQL";

// Every ledger write looks for open loans newly late and not yet told
// about: only those rows, however many loans run late already.
const char *const kOverdueNotices = R"SQL(
CREATE INDEX loans_awaiting_overdue_notice ON loans (organization_id, state, overdue_noticed_at,
  oldest_open_due_date);
)SQL";

// PostgreSQL's planner, until the table's statistics catch up with a bulk
// change, took loans_open_by_due instead of the index above and walked every
// late loan already told about: about 10 ms for 7 000 late loans, twice in
// every ledger write, with the loan and account rows locked. This one holds
// only the loans still to be told about, so it wins whatever the statistics
// say; its columns stay those of the query, as SQLite, without statistics,
// prefers the index that matches the most of its terms.
const char *const kOverdueNoticesPending = R"SQL(
DROP INDEX loans_awaiting_overdue_notice;
CREATE INDEX loans_awaiting_overdue_notice ON loans (organization_id, state, overdue_noticed_at,
  oldest_open_due_date) WHERE state = 'open' AND overdue_noticed_at IS NULL;
)SQL";

} // namespace

std::vector<Migration> ledgerMigrations()
{
    return {
        {50, u"loans and installments"_qs, QString::fromUtf8(kLoans)},
        {51, u"payments, allocations and reversals"_qs, QString::fromUtf8(kPayments)},
        {52, u"loan resolutions and adjustments"_qs, QString::fromUtf8(kResolutions)},
        {53, u"cash entries and journal"_qs, QString::fromUtf8(kBooks)},
        {54, u"loans awaiting their overdue notice"_qs, QString::fromUtf8(kOverdueNotices)},
        {55, u"only the loans still awaiting their overdue notice"_qs, QString::fromUtf8(kOverdueNoticesPending)},
    };
}

} // namespace server
