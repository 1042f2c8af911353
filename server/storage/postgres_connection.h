#pragma once

#include "server/storage/sql_connection.h"

#include <QHash>
#include <memory>

struct pg_conn;
struct pg_result;

// A PostgreSQL connection through libpq: UTF-8, UTC, statements prepared
// once per connection (named s1, s2, …) with "?" turned into $n.
namespace server {

struct DatabaseLocation;

class PostgresConnection final : public SqlConnection
{
public:
    // Throws StorageError when the server cannot be reached.
    explicit PostgresConnection(const DatabaseLocation &location);
    ~PostgresConnection() override;

    qint64 run(const QString &sql, const SqlParams &params, std::vector<SqlRow> *rows) override;
    void command(const char *sql) override;
    void commitWith(const std::vector<Deferred> &statements) override;
    int cachedStatements() const override { return int(m_statements.size()); }

private:
    struct Statement;
    Statement &prepare(const QString &sql);
    // Throws for a failed result (and frees it).
    void check(pg_result *result, const QString &sql);
    void reconnectWhenBroken();

    pg_conn *m_conn = nullptr;
    QHash<QString, std::shared_ptr<Statement>> m_statements;
    int m_nextName = 1;
};

} // namespace server
