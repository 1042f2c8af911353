#pragma once

#include "server/storage/sql_connection.h"
#include "server/storage/sql_dialect.h"
#include "server/storage/sql_row.h"

#include <QString>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// One open database transaction (see database.h for how one is obtained).
// Statements use "?" placeholders bound in order; no text from a request is
// ever spliced into SQL (identifiers come from whitelists in the code).
// Statements are prepared once per connection and reused (keyed by text).
namespace server {

class Transaction
{
public:
    enum class Scope {
        Own,       // BEGIN here, COMMIT by commit(), ROLLBACK when destroyed uncommitted
        Borrowed   // inside a transaction someone else commits (a commit group)
    };

    Transaction(SqlConnection &connection, SqlDialect dialect, Scope scope = Scope::Own,
                const char *begin = "BEGIN");
    ~Transaction();   // rolls back unless committed
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    SqlDialect dialect() const { return m_dialect; }
    bool isPostgres() const;

    // Runs one statement; answers the number of rows it changed.
    qint64 exec(const QString &sql, const SqlParams &params = {});
    std::optional<SqlRow> one(const QString &sql, const SqlParams &params = {});
    std::vector<SqlRow> all(const QString &sql, const SqlParams &params = {});
    // A write whose result nobody reads, held back to travel with COMMIT (one
    // round trip on PostgreSQL); its failure fails the commit. For the last
    // statements of a transaction (a row lock taken earlier is then held
    // for one round trip less).
    void execAtCommit(const QString &sql, const SqlParams &params = {});

    // Runs `work` inside a SAVEPOINT: when it throws, only its own changes
    // are rolled back and the exception propagates; otherwise they stay in
    // the transaction. With SavepointEnd::LeftForCommit the savepoint of a
    // work that succeeded is not released on PostgreSQL (COMMIT ends it),
    // which saves a round trip; for one savepoint per transaction only.
    enum class SavepointEnd { Released, LeftForCommit };
    template<typename Work>
    auto inSavepoint(Work &&work, SavepointEnd end = SavepointEnd::Released) -> decltype(work(*this))
    {
        const int depth = openSavepoint();
        try {
            if constexpr (std::is_void_v<decltype(work(*this))>) {
                work(*this);
                endSavepoint(depth, end);
            } else {
                auto result = work(*this);
                endSavepoint(depth, end);
                return result;
            }
        } catch (...) {
            try {
                rollbackToSavepoint(depth);
            } catch (...) {
                m_broken = true;   // its changes may still be there: nobody may commit them
            }
            throw;
        }
    }

    void commit();
    void rollback();
    // For a write transaction of its own: COMMIT lets its locks go before
    // the flush that commit() still waits for (SqlConnection::CommitLocks).
    void releaseLocksBeforeFlush() { m_commitLocks = SqlConnection::CommitLocks::ReleasedBeforeFlush; }

    SqlConnection &connection() { return m_connection; }
    // A savepoint could not be rolled back: the transaction must not commit.
    bool broken() const { return m_broken; }

    // The transaction a work of `owner` runs in on this thread, or null: a
    // read or write started from inside one joins it (in a savepoint)
    // rather than open a second one on the same connection.
    static Transaction *openOnThisThread(const void *owner);
    // Marks `tx` as the open transaction of `owner` on this thread while alive.
    class Active
    {
    public:
        Active(const void *owner, Transaction &tx);
        ~Active();
        Active(const Active &) = delete;
        Active &operator=(const Active &) = delete;

    private:
        const void *m_previousOwner;
        Transaction *m_previous;
    };

private:
    int openSavepoint();
    void endSavepoint(int depth, SavepointEnd end);
    void rollbackToSavepoint(int depth);

    SqlConnection &m_connection;
    SqlDialect m_dialect;
    Scope m_scope;
    bool m_open = false;
    int m_savepoints = 0;
    bool m_broken = false;
    std::vector<SqlConnection::Deferred> m_atCommit;
    SqlConnection::CommitLocks m_commitLocks = SqlConnection::CommitLocks::HeldUntilFlushed;
};

} // namespace server
