#pragma once

#include "server/storage/sql_connection.h"

#include <QHash>
#include <memory>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

// A PostgreSQL connection through libpq: UTF-8, UTC, statements prepared
// once per connection (named s1, s2, …) with "?" turned into $n.
//
// A commit with CommitLocks::ReleasedBeforeFlush is sent in one round trip
// as: SET LOCAL synchronous_commit = off, the deferred statements, COMMIT
// (its locks go as soon as its WAL record is written), then a second tiny
// transaction that writes one WAL record (a logical message, no table) and
// commits synchronously. WAL is flushed in order, so that
// second commit returns only once the first one is on disk as well: the
// caller is still answered after its write is durable, but a hot row (a code
// counter) is no longer held through every fsync, and concurrent flushes
// are shared by the cluster's own group commit.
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
    void commandBeforeNext(const char *sql) override { m_heldCommands.emplace_back(sql); }
    void commitWith(const std::vector<Deferred> &statements, CommitLocks locks) override;
    int cachedStatements() const override { return int(m_statements.size()); }

private:
    struct Statement;
    Statement &prepare(const QString &sql);
    // Appends the rows of a result of `statement` to `rows`.
    static void appendRows(const pg_result *result, const Statement &statement, std::vector<SqlRow> &rows);
    // Throws for a failed result (and frees it).
    void check(pg_result *result, const QString &sql);
    void reconnectWhenBroken();
    // Reads what is left up to the pipeline's sync and leaves pipeline mode.
    void leavePipeline();
    // Runs the held commands one by one (before a statement that cannot
    // travel with them).
    void sendHeldCommands();
    // The held commands and one statement in one pipeline; answers the
    // statement's result, or throws when a held command failed.
    pg_result *runAfterHeldCommands(const Statement &statement, int count, const char *const *values,
                                    const int *lengths, const int *formats);

    pg_conn *m_conn = nullptr;
    QHash<QString, std::shared_ptr<Statement>> m_statements;
    int m_nextName = 1;
    std::vector<std::string> m_heldCommands;   // commandBeforeNext(), not yet sent
};

} // namespace server
