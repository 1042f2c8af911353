#pragma once

#include "server/storage/sql_connection.h"
#include "server/storage/sql_dialect.h"
#include "server/storage/sql_row.h"

#include <QString>
#include <memory>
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

    // Texts a transaction learns only at COMMIT. On PostgreSQL, a statement
    // that takes a hot row lock (a code counter) and answers one text that
    // nothing needs before COMMIT can travel with it, so the lock is held
    // for the server's time only, never across a round trip to us.
    // textAtCommit() holds `sql` back even from inside a savepoint (a
    // rollback of the savepoint drops it; its own failure fails the whole
    // commit) and answers a token that stands for the text (first column
    // of its first row) until then: lateTextSql() stores a text holding
    // tokens with their values put in by the database, and lateTexts()
    // gives the values once committed. `readBack` is a scalar query that
    // reads the text inside the transaction once `sql` ran. It is held back
    // only in a PostgreSQL transaction of its own whose maker called
    // allowLateTexts() (and so puts the values into what it answers);
    // anywhere else it runs now and answers the text itself.
    void allowLateTexts();
    QString textAtCommit(const QString &sql, const SqlParams &params, const QString &readBack,
                         const SqlParams &readBackParams);
    // The same for a statement of the shape "WITH … SELECT x FROM y": a
    // statement that stores a text holding its token (execAtCommitWithText)
    // can then join it as one more WITH part, which reads the text as
    // `inlineValue` (an expression over the statement's own parts). The
    // counter's lock is then held through one statement and COMMIT only.
    // All of the statement's placeholders are in `with`.
    struct LateStatement
    {
        QString with;          // "WITH a AS (…), b AS (…)"
        QString select;        // " SELECT code FROM b": answers the text
        QString inlineValue;   // "(SELECT code FROM b)"
    };
    QString textAtCommit(const LateStatement &statement, const SqlParams &params, const QString &readBack,
                         const SqlParams &readBackParams);
    // SQL for `text` with the tokens in it replaced by their texts; appends
    // its values to `params`.
    QString lateTextSql(const QString &text, SqlParams &params) const;
    // The last statement of a transaction, `before` + (`text` with its
    // tokens replaced) + `after`, held back like execAtCommit(). When the
    // tokens are those of the last held-back LateStatement it joins that
    // statement (one statement fewer at COMMIT); otherwise it runs as
    // lateTextSql() makes it.
    void execAtCommitWithText(const QString &before, const SqlParams &beforeParams, const QString &text,
                              const QString &after, const SqlParams &afterParams);
    // Token and text of each late text, filled by commit().
    using LateTexts = std::vector<std::pair<QString, QString>>;
    std::shared_ptr<const LateTexts> lateTexts() const { return m_lateValues; }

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
    // Held-back statements made inside savepoint `depth` or deeper go with
    // its rollback; those of a released one pass to its parent.
    void dropHeldBackFrom(int depth);
    void passHeldBackTo(int depth);

    struct LateText
    {
        QString token;
        QString readBack;
        SqlParams readBackParams;
        int depth = 0;
        std::unique_ptr<std::vector<SqlRow>> rows;   // the statement's, at commit
        LateStatement joinable;                       // with an empty `select`: none joins it
        int joined = 0;
    };
    QString holdLateText(const QString &sql, const SqlParams &params, const QString &readBack,
                         const SqlParams &readBackParams, LateStatement joinable);

    std::vector<SqlConnection::Deferred> m_atCommit;
    std::vector<int> m_atCommitDepths;   // the savepoint depth each was made at
    bool m_lateTextsAllowed = false;
    std::vector<LateText> m_lateTexts;
    std::shared_ptr<LateTexts> m_lateValues = std::make_shared<LateTexts>();
    SqlConnection::CommitLocks m_commitLocks = SqlConnection::CommitLocks::HeldUntilFlushed;
};

} // namespace server
