#pragma once

#include "server/storage/sql_row.h"

#include <QVariant>
#include <stdexcept>
#include <vector>

// One open connection of one thread (SQLite or PostgreSQL) with its cache of
// prepared statements, keyed by SQL text. Used through Transaction.
namespace server {

using SqlParams = std::vector<QVariant>;

// A failure of the database itself: logged, answered 500. Its text may hold
// SQL and never reaches the client.
class StorageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A UNIQUE or PRIMARY KEY constraint refused the statement (someone else
// wrote the same key first).
class UniqueViolation : public StorageError
{
public:
    using StorageError::StorageError;
};

// A bound value that stands for SQL NULL: an empty QVariant, or a null
// QString / QByteArray inside one (as the older driver treated them).
bool isNullParam(const QVariant &value);

class SqlConnection
{
public:
    SqlConnection() = default;
    virtual ~SqlConnection() = default;
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;
    // Runs one statement through the statement cache; appends the result
    // rows to `rows` when given; answers the number of rows it changed.
    virtual qint64 run(const QString &sql, const SqlParams &params, std::vector<SqlRow> *rows) = 0;
    // Runs a fixed statement of ours without values (BEGIN, SAVEPOINT …).
    virtual void command(const char *sql) = 0;
    // A fixed statement that opens what the next one runs in (BEGIN,
    // SAVEPOINT): PostgreSQL sends it together with that next statement, one
    // round trip for both, so its failure shows as that statement's.
    virtual void commandBeforeNext(const char *sql) { command(sql); }
    // Runs `statements` and then COMMIT; on PostgreSQL all in one round
    // trip. A statement with `rows` gets its result rows there. Throws, with
    // the transaction rolled back, when any of them or the COMMIT fails.
    // Returns once the commit is
    // on disk either way; with CommitLocks::ReleasedBeforeFlush, PostgreSQL
    // lets the transaction's row locks go as soon as the commit is written,
    // without holding them through the disk flush (see postgres_connection.h).
    struct Deferred
    {
        QString sql;
        SqlParams params;
        std::vector<SqlRow> *rows = nullptr;
    };
    enum class CommitLocks { HeldUntilFlushed, ReleasedBeforeFlush };
    virtual void commitWith(const std::vector<Deferred> &statements,
                            CommitLocks locks = CommitLocks::HeldUntilFlushed);
    // How many statements the cache holds (for tests).
    virtual int cachedStatements() const = 0;
};

} // namespace server
