/*
 * Supplies the authentication tables as one SQL text, handed out as migration number 1. Accounts
 * own sessions and link tokens, and sessions own refresh tokens, through foreign keys that cascade
 * on delete. Mails, sign-in failures, lock-outs and recovery requests hold an address as text and
 * have no tie to an account row.
 */
#include "server/auth/auth_migration.h"

namespace auth {

// Referenced tables come before those that refer to them, an order PostgreSQL insists on. SQLite
// carries out the cascades only on connections with foreign_keys switched on. Lock-outs and
// recovery requests have the e-mail as primary key, so an address has at most one row in each,
// while failures add up as separate rows.
std::vector<server::Migration> authMigrations()
{
    // Instants are ISO 8601 UTC texts with milliseconds ("…T09:15:00.000Z"),
    // compared as text. Tokens are stored only as SHA-256 hex digests.
    static const char *const kSchema = R"SQL(
CREATE TABLE auth_users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  password_hash TEXT,
  name TEXT NOT NULL DEFAULT '',
  email_confirmed_at TEXT,
  last_sign_in_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE auth_sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES auth_users (id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  refreshed_at TEXT,
  revoked_at TEXT
);
CREATE INDEX auth_sessions_by_user ON auth_sessions (user_id);
CREATE TABLE auth_refresh_tokens (
  token_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES auth_sessions (id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  used_at TEXT
);
CREATE INDEX auth_refresh_tokens_by_session ON auth_refresh_tokens (session_id);
CREATE TABLE auth_link_tokens (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES auth_users (id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  used_at TEXT
);
CREATE INDEX auth_link_tokens_by_user ON auth_link_tokens (user_id);
CREATE TABLE auth_outbox (
  id TEXT PRIMARY KEY,
  recipient TEXT NOT NULL,
  sender_name TEXT NOT NULL,
  subject TEXT NOT NULL,
  body TEXT NOT NULL,
  link TEXT NOT NULL,
  kind TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX auth_outbox_by_recipient ON auth_outbox (recipient, created_at);
CREATE TABLE auth_sign_in_failures (
  id {{id_auto}},
  email TEXT NOT NULL,
  failed_at TEXT NOT NULL
);
CREATE INDEX auth_sign_in_failures_by_email ON auth_sign_in_failures (email, failed_at);
CREATE INDEX auth_sign_in_failures_by_time ON auth_sign_in_failures (failed_at);
CREATE TABLE auth_lockouts (
  email TEXT PRIMARY KEY,
  locked_until TEXT NOT NULL
);
CREATE TABLE auth_recovery_requests (
  email TEXT PRIMARY KEY,
  requested_at TEXT NOT NULL
);
CREATE INDEX auth_recovery_requests_by_time ON auth_recovery_requests (requested_at);
)SQL";
    // The text is returned with {{id_auto}} still in it. That is not SQL, so it has to be replaced
    // by a column definition before the statements run.
    return {server::Migration{1, QStringLiteral("authentication"), QString::fromUtf8(kSchema)}};
}

} // namespace auth
