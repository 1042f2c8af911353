#pragma once

namespace server {

// The two databases the server runs on.
enum class SqlDialect { Sqlite, Postgres };

} // namespace server
