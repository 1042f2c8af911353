#include "server/storage/credit_migrations.h"

namespace server {

namespace {

// Credit products and the organisation's own credit types. A product's lists
// (rate tiers, fees, penalties) and its eligibility rules are JSON texts kept
// as the client sent them; `active` is derived from `status`.
const char *const kProducts = R"SQL(
CREATE TABLE products (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  currency TEXT NOT NULL DEFAULT 'MZN',
  product_type TEXT NOT NULL DEFAULT 'individual',
  status TEXT NOT NULL,
  annual_rate_bps BIGINT NOT NULL DEFAULT 0,
  rate_period TEXT NOT NULL,
  interest_method TEXT NOT NULL,
  payment_frequency TEXT NOT NULL,
  min_amount_cents BIGINT NOT NULL DEFAULT 0,
  max_amount_cents BIGINT NOT NULL DEFAULT 0,
  min_months BIGINT NOT NULL DEFAULT 0,
  max_months BIGINT NOT NULL DEFAULT 0,
  term_unit TEXT NOT NULL,
  min_term_days BIGINT NOT NULL DEFAULT 0,
  max_term_days BIGINT NOT NULL DEFAULT 0,
  rate_tiers TEXT NOT NULL DEFAULT '[]',
  fees TEXT NOT NULL DEFAULT '[]',
  penalties TEXT NOT NULL DEFAULT '[]',
  grace_period_days BIGINT NOT NULL DEFAULT 0,
  eligibility_rules TEXT NOT NULL DEFAULT '{}',
  late_interest_enabled BOOLEAN NOT NULL DEFAULT FALSE,
  late_interest_daily_bps BIGINT NOT NULL DEFAULT 0,
  late_tolerance_days BIGINT NOT NULL DEFAULT 0,
  late_penalty_cents BIGINT NOT NULL DEFAULT 0,
  late_interest_cap_bps BIGINT,
  created_by TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  version BIGINT NOT NULL DEFAULT 1,
  UNIQUE (organization_id, code)
);
CREATE INDEX products_by_organization ON products (organization_id, created_at DESC, id DESC);
CREATE TABLE credit_types (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  active BOOLEAN NOT NULL DEFAULT TRUE,
  created_by TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  version BIGINT NOT NULL DEFAULT 1,
  UNIQUE (organization_id, code)
);
)SQL";

// Individual clients and the people who stand behind them. Standing
// (`status`) and `kyc_state` are derived on read from the risk model and
// `kyc_expires_at`; references of both kinds share one table.
const char *const kClients = R"SQL(
CREATE TABLE clients (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  client_type TEXT NOT NULL DEFAULT 'individual',
  name TEXT NOT NULL,
  email TEXT,
  phone TEXT,
  document TEXT,
  document_issued_at TEXT,
  document_issued_place TEXT,
  activity TEXT,
  location TEXT,
  address TEXT,
  birth_date TEXT,
  marital_status TEXT,
  gender TEXT,
  monthly_income_cents BIGINT,
  monthly_expenses_cents BIGINT,
  dependents BIGINT,
  nationality TEXT,
  birthplace TEXT,
  city TEXT,
  registration_date TEXT NOT NULL,
  archived BOOLEAN NOT NULL DEFAULT FALSE,
  kyc_expires_at TEXT,
  kyc_reviewed_by TEXT,
  kyc_reviewed_by_name TEXT,
  kyc_reviewed_at TEXT,
  pep BOOLEAN NOT NULL DEFAULT FALSE,
  created_by TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  version BIGINT NOT NULL DEFAULT 1,
  UNIQUE (organization_id, code)
);
CREATE INDEX clients_live_by_organization ON clients (organization_id, archived, created_at DESC, id DESC);
CREATE INDEX clients_by_document ON clients (organization_id, document);
CREATE INDEX clients_by_phone ON clients (organization_id, phone);
CREATE TABLE client_references (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  kind TEXT NOT NULL,
  client_id TEXT NOT NULL REFERENCES clients (id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  document TEXT,
  phone TEXT,
  gender TEXT,
  birth_date TEXT,
  relationship TEXT,
  registration_date TEXT NOT NULL,
  deleted_at TEXT,
  created_by TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  version BIGINT NOT NULL DEFAULT 1,
  UNIQUE (organization_id, code)
);
{{sqlite}} CREATE INDEX client_references_live ON client_references (organization_id, kind, deleted_at, created_at DESC, id DESC);
{{postgresql}} CREATE INDEX client_references_live ON client_references (organization_id, kind, created_at DESC, id DESC) WHERE deleted_at IS NULL;
CREATE INDEX client_references_by_client ON client_references (client_id);
CREATE TABLE risk_overrides (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  client_id TEXT NOT NULL REFERENCES clients (id) ON DELETE CASCADE,
  decision TEXT NOT NULL,
  reason TEXT NOT NULL,
  expires_at TEXT,
  created_by TEXT,
  created_by_name TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX risk_overrides_by_client ON risk_overrides (organization_id, client_id, created_at DESC);
)SQL";

// Credit requests on their way through the stages. Client and product names
// are read through joins; the stage history keeps every move; the financial
// analysis (one per request) and its guarantee items are replaced whole.
const char *const kRequests = R"SQL(
CREATE TABLE requests (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  stage TEXT NOT NULL,
  client_id TEXT NOT NULL REFERENCES clients (id),
  product_id TEXT NOT NULL REFERENCES products (id),
  currency TEXT NOT NULL DEFAULT 'MZN',
  amount_cents BIGINT NOT NULL,
  months BIGINT NOT NULL,
  term_days BIGINT,
  term_unit TEXT NOT NULL,
  reason TEXT,
  purpose TEXT,
  created_by TEXT NOT NULL,
  created_by_name TEXT NOT NULL,
  approved_by TEXT,
  approved_by_name TEXT,
  approved_at TEXT,
  authorized BOOLEAN NOT NULL DEFAULT FALSE,
  authorized_by TEXT,
  authorized_by_name TEXT,
  authorized_at TEXT,
  loan_id TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  version BIGINT NOT NULL DEFAULT 1,
  UNIQUE (organization_id, code)
);
CREATE INDEX requests_by_organization ON requests (organization_id, updated_at DESC, id DESC);
CREATE INDEX requests_by_client ON requests (organization_id, client_id);
CREATE TABLE request_stage_history (
  id {{id_auto}},
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  request_id TEXT NOT NULL REFERENCES requests (id) ON DELETE CASCADE,
  from_stage TEXT,
  to_stage TEXT NOT NULL,
  reason TEXT,
  user_id TEXT NOT NULL,
  user_name TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX request_stage_history_by_request ON request_stage_history (request_id, id);
CREATE TABLE request_analyses (
  request_id TEXT PRIMARY KEY REFERENCES requests (id) ON DELETE CASCADE,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  income_cents BIGINT NOT NULL,
  expenses_cents BIGINT NOT NULL,
  obligations_cents BIGINT NOT NULL,
  payment_capacity_cents BIGINT NOT NULL,
  opinion TEXT NOT NULL,
  credit_history TEXT NOT NULL DEFAULT '',
  guarantees TEXT NOT NULL DEFAULT '',
  notes TEXT,
  saved_by TEXT NOT NULL,
  saved_by_name TEXT NOT NULL,
  saved_at TEXT NOT NULL
);
CREATE TABLE request_guarantee_items (
  id {{id_auto}},
  request_id TEXT NOT NULL REFERENCES requests (id) ON DELETE CASCADE,
  position BIGINT NOT NULL,
  type TEXT NOT NULL,
  description TEXT NOT NULL,
  value_cents BIGINT NOT NULL,
  owner TEXT,
  registration TEXT
);
CREATE INDEX request_guarantee_items_by_request ON request_guarantee_items (request_id, position);
)SQL";

// A product code is one code whatever its case ("rap-1" is "RAP-1"), also
// for two requests that write at the same time.
const char *const kProductCodesFolded = R"SQL(
CREATE UNIQUE INDEX products_code_folded ON products (organization_id, lower(code));
)SQL";

} // namespace

std::vector<Migration> creditMigrations()
{
    return {
        {21, u"products and credit types"_qs, QString::fromUtf8(kProducts)},
        {22, u"clients, references and risk overrides"_qs, QString::fromUtf8(kClients)},
        {23, u"credit requests"_qs, QString::fromUtf8(kRequests)},
        {30, u"product codes unique regardless of case"_qs, QString::fromUtf8(kProductCodesFolded)},
    };
}

} // namespace server
