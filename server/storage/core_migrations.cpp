#include "server/storage/core_migrations.h"

namespace server {

namespace {

// Organisations, who belongs to them, and the state every request reads.
const char *const kOrganizations = R"SQL(
CREATE TABLE organizations (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  slug TEXT NOT NULL UNIQUE,
  registration_key TEXT UNIQUE,
  created_by TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  version BIGINT NOT NULL DEFAULT 1
);
CREATE TABLE memberships (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES auth_users (id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  email TEXT NOT NULL,
  phone TEXT,
  role TEXT NOT NULL,
  status TEXT NOT NULL,
  invited_by TEXT,
  invited_at TEXT,
  activated_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  version BIGINT NOT NULL DEFAULT 1,
  UNIQUE (organization_id, user_id)
);
CREATE INDEX memberships_by_user ON memberships (user_id, created_at);
CREATE TABLE current_organizations (
  user_id TEXT PRIMARY KEY REFERENCES auth_users (id) ON DELETE CASCADE,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  updated_at TEXT NOT NULL
);
CREATE TABLE role_scopes (
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  role TEXT NOT NULL,
  routes TEXT NOT NULL,
  updated_by TEXT,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (organization_id, role)
);
CREATE TABLE registration_attempts (
  id {{id_auto}},
  remote_address TEXT NOT NULL,
  attempted_at TEXT NOT NULL
);
CREATE INDEX registration_attempts_by_address ON registration_attempts (remote_address, attempted_at);
)SQL";

// Keyed writes: at most one execution per (user, key), outcome recorded.
const char *const kOperations = R"SQL(
CREATE TABLE operations (
  user_id TEXT NOT NULL,
  idempotency_key TEXT NOT NULL,
  fingerprint TEXT NOT NULL,
  state TEXT NOT NULL,
  http_status INTEGER,
  answer TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (user_id, idempotency_key)
);
CREATE INDEX operations_by_state ON operations (state, created_at);
)SQL";

// Shared by every resource: human codes, the audit trail, notifications and
// the institution's settings rows.
const char *const kShared = R"SQL(
CREATE TABLE code_counters (
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  prefix TEXT NOT NULL,
  year INTEGER NOT NULL,
  value BIGINT NOT NULL,
  PRIMARY KEY (organization_id, prefix, year)
);
CREATE TABLE audit_log (
  id {{id_auto}},
  organization_id TEXT NOT NULL,
  action TEXT NOT NULL,
  actor_id TEXT,
  actor_name TEXT,
  entity_id TEXT,
  entity_code TEXT,
  details TEXT NOT NULL,
  description TEXT,
  request_id TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX audit_log_by_organization ON audit_log (organization_id, created_at);
CREATE TABLE notifications (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  recipient_membership_id TEXT NOT NULL REFERENCES memberships (id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  body TEXT NOT NULL,
  category TEXT NOT NULL,
  route TEXT,
  record_id TEXT,
  read_at TEXT,
  archived_at TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX notifications_by_recipient ON notifications (recipient_membership_id, created_at);
CREATE TABLE organization_settings (
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  key TEXT NOT NULL,
  value_json TEXT NOT NULL,
  updated_by TEXT,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (organization_id, key)
);
)SQL";

// Cash, bank and mobile-wallet accounts: the accounts payments and
// disbursements move money through, and the finance screens' accounts.
const char *const kAccounts = R"SQL(
CREATE TABLE accounts (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  name TEXT NOT NULL,
  type TEXT NOT NULL,
  currency TEXT NOT NULL,
  opening_balance_cents BIGINT NOT NULL DEFAULT 0,
  balance_cents BIGINT NOT NULL DEFAULT 0,
  active BOOLEAN NOT NULL DEFAULT TRUE,
  status TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  version BIGINT NOT NULL DEFAULT 1,
  UNIQUE (organization_id, code)
);
CREATE INDEX accounts_by_organization ON accounts (organization_id, created_at);
)SQL";

// Legal-entity clients.
const char *const kBusinesses = R"SQL(
CREATE TABLE businesses (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations (id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  legal_name TEXT NOT NULL,
  trading_name TEXT NOT NULL,
  registration_number TEXT NOT NULL,
  tax_number TEXT NOT NULL,
  entity_type TEXT,
  license_number TEXT,
  phone TEXT NOT NULL,
  email TEXT,
  address TEXT NOT NULL,
  city TEXT,
  activity TEXT NOT NULL,
  representative TEXT NOT NULL,
  politically_exposed BOOLEAN,
  notify BOOLEAN,
  receive_notifications BOOLEAN,
  location TEXT,
  active BOOLEAN NOT NULL DEFAULT TRUE,
  deleted_at TEXT,
  created_by TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  version BIGINT NOT NULL DEFAULT 1,
  UNIQUE (organization_id, code)
);
CREATE INDEX businesses_by_organization ON businesses (organization_id, created_at);
)SQL";

// Lists read a page in the default order and count the organisation's live
// rows for "total" from these indexes. SQLite counts over the index alone
// when "deleted_at IS NULL" is an equality on its second column (a partial
// index would send it to the table); PostgreSQL orders only by columns after
// "=" conditions, so it gets the partial index.
const char *const kListIndexes = R"SQL(
DROP INDEX businesses_by_organization;
{{sqlite}} CREATE INDEX businesses_live_by_organization ON businesses (organization_id, deleted_at, created_at DESC, id DESC);
{{postgresql}} CREATE INDEX businesses_live_by_organization ON businesses (organization_id, created_at DESC, id DESC) WHERE deleted_at IS NULL;
DROP INDEX accounts_by_organization;
CREATE INDEX accounts_by_organization ON accounts (organization_id, created_at DESC, id DESC);
CREATE INDEX accounts_active_by_organization ON accounts (organization_id, created_at, id) WHERE active = TRUE;
)SQL";

} // namespace

std::vector<Migration> coreMigrations()
{
    return {
        {2, u"organizations and memberships"_qs, QString::fromUtf8(kOrganizations)},
        {3, u"operations"_qs, QString::fromUtf8(kOperations)},
        {4, u"codes, audit, notifications, settings"_qs, QString::fromUtf8(kShared)},
        {5, u"accounts"_qs, QString::fromUtf8(kAccounts)},
        {6, u"businesses"_qs, QString::fromUtf8(kBusinesses)},
        {20, u"list indexes"_qs, QString::fromUtf8(kListIndexes)},
    };
}

} // namespace server
