#pragma once

#include "server/storage/flush_gate.h"
#include "server/storage/migration.h"
#include "server/storage/transaction.h"

#include <QString>
#include <functional>
#include <optional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

// The server's database: SQLite through its C API (default) or PostgreSQL
// through libpq ("postgresql://user[:password]@host[:port]/database"), with
// the same SQL where possible.
//
// Every piece of work runs in exactly one transaction:
//
//     const Json account = db.read([&](Transaction &tx) {
//         return toJson(tx.one(u"SELECT … WHERE id = ? AND organization_id = ?"_qs,
//                              {id, caller.organizationId()}));
//     });
//     db.write([&](Transaction &tx) {
//         tx.exec(u"UPDATE … SET name = ? WHERE id = ?"_qs, {name, id});
//     });
//
// The work's return value is handed back after COMMIT; an exception thrown by
// the work rolls its changes back and propagates unchanged. Handlers of "/v1"
// routes receive the transaction the pipeline opened (server/api) and never
// open one of their own; a read or write started inside a work joins its
// transaction in a savepoint.
//
// SQLite: WAL, synchronous=FULL, a connection per reading thread, and one
// writer thread that commits writes in groups (group_writer.h): write()
// blocks until the work's group is on disk. PostgreSQL: a connection per
// thread, ordinary READ COMMITTED transactions; write() returns once its
// commit is on disk, its row locks having gone before the flush
// (postgres_connection.h), and read() returns only once the writes it may
// have seen are on disk too (flush_gate.h).
//
// Schema: numbered migrations (migration.h), applied in order at start by
// migrate(); each runs in its own transaction and is recorded in
// "schema_migrations".
namespace server {

// Where the data lives: a SQLite file or a PostgreSQL address.
struct DatabaseLocation
{
    SqlDialect dialect = SqlDialect::Sqlite;
    QString sqliteFile;          // SQLite: the database file
    QString host;                // PostgreSQL
    int port = 5432;
    QString user;
    QString password;            // never logged
    QString databaseName;

    // "postgresql://user[:password]@host[:port]/name" (or "postgres://");
    // throws std::invalid_argument with a sentence for anything else.
    static DatabaseLocation fromPostgresUrl(const QString &url);
    static DatabaseLocation sqlite(const QString &file);
    // The address without its password, for messages and logs.
    QString describe() const;
};

class GroupWriter;
class SqliteCheckpointer;

class Database
{
public:
    // Opens (and for SQLite creates) the database; throws StorageError when
    // it cannot be reached.
    explicit Database(DatabaseLocation location);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    SqlDialect dialect() const { return m_location.dialect; }
    const DatabaseLocation &location() const { return m_location; }

    // Applies the migrations not yet applied, in number order. Throws
    // std::logic_error on two migrations with one number.
    void migrate(std::vector<Migration> migrations);

    template<typename Work>
    auto read(Work &&work)
    {
        if (Transaction *open = Transaction::openOnThisThread(this))
            return open->inSavepoint(std::forward<Work>(work));
        return runOwn(std::forward<Work>(work));
    }

    template<typename Work>
    auto write(Work &&work)
    {
        if (Transaction *open = Transaction::openOnThisThread(this))
            return open->inSavepoint(std::forward<Work>(work));
        if (m_location.dialect == SqlDialect::Postgres)
            return runOwn(std::forward<Work>(work), SqlConnection::CommitLocks::ReleasedBeforeFlush);
        using Result = decltype(work(std::declval<Transaction &>()));
        if constexpr (std::is_void_v<Result>) {
            runInGroup([&](Transaction &tx) { work(tx); });
        } else {
            std::optional<Result> result;
            runInGroup([&](Transaction &tx) { result.emplace(work(tx)); });
            return std::move(*result);
        }
    }

    // This thread's connection (opened on first use); for tests and benches.
    SqlConnection &threadConnection();
    // SQLite: writes waiting for their group, and groups committed so far
    // (0 on PostgreSQL); for tests and benches.
    int queuedWrites() const;
    long long commitGroups() const;

private:
    template<typename Work>
    auto runOwn(Work &&work, SqlConnection::CommitLocks locks = SqlConnection::CommitLocks::HeldUntilFlushed)
    {
        Transaction tx(threadConnection(), m_location.dialect);
        const bool releaseFirst = locks == SqlConnection::CommitLocks::ReleasedBeforeFlush;
        if (releaseFirst)
            tx.releaseLocksBeforeFlush();
        const Transaction::Active active(this, tx);
        const auto commit = [&] {
            if (releaseFirst) {
                const FlushGate::Pass pass(m_flushGate);
                tx.commit();
            } else {
                tx.commit();
                if (m_location.dialect == SqlDialect::Postgres)
                    m_flushGate.awaitEarlierWrites();
            }
        };
        if constexpr (std::is_void_v<decltype(work(tx))>) {
            work(tx);
            commit();
        } else {
            auto result = work(tx);
            commit();
            return result;
        }
    }

    void runInGroup(const std::function<void(Transaction &)> &work);
    std::unique_ptr<SqlConnection> openConnection() const;

    DatabaseLocation m_location;
    int m_instance;
    std::mutex m_connectionsMutex;
    std::vector<std::unique_ptr<SqlConnection>> m_connections;
    std::unique_ptr<SqliteCheckpointer> m_checkpointer;   // SQLite: the WAL's checkpoints, off the writer
    std::unique_ptr<GroupWriter> m_writer;
    FlushGate m_flushGate;   // PostgreSQL: reads wait for the flush of writes they may have seen
};

} // namespace server
