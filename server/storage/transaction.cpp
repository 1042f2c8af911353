#include "server/storage/transaction.h"

namespace server {

namespace {

thread_local const void *activeOwner = nullptr;
thread_local Transaction *activeTransaction = nullptr;

std::string savepointName(int depth)
{
    return "orbalend_sp" + std::to_string(depth);
}

} // namespace

bool isNullParam(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    if (value.typeId() == QMetaType::QString)
        return value.toString().isNull();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().isNull();
    return false;
}

void SqlConnection::commitWith(const std::vector<Deferred> &statements, CommitLocks)
{
    for (const Deferred &statement : statements)
        run(statement.sql, statement.params, nullptr);
    command("COMMIT");
}

Transaction::Transaction(SqlConnection &connection, SqlDialect dialect, Scope scope, const char *begin)
    : m_connection(connection)
    , m_dialect(dialect)
    , m_scope(scope)
{
    if (m_scope == Scope::Own)
        m_connection.commandBeforeNext(begin);
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open)
        rollback();
}

bool Transaction::isPostgres() const
{
    return m_dialect == SqlDialect::Postgres;
}

void Transaction::execAtCommit(const QString &sql, const SqlParams &params)
{
    // Only a transaction of its own can hold a statement back: inside a
    // commit group or a savepoint it runs now, where its failure belongs.
    if (m_scope == Scope::Own && m_savepoints == 0)
        m_atCommit.push_back({sql, params});
    else
        exec(sql, params);
}

qint64 Transaction::exec(const QString &sql, const SqlParams &params)
{
    return m_connection.run(sql, params, nullptr);
}

std::optional<SqlRow> Transaction::one(const QString &sql, const SqlParams &params)
{
    std::vector<SqlRow> rows;
    m_connection.run(sql, params, &rows);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

std::vector<SqlRow> Transaction::all(const QString &sql, const SqlParams &params)
{
    std::vector<SqlRow> rows;
    m_connection.run(sql, params, &rows);
    return rows;
}

void Transaction::commit()
{
    if (!m_open || m_scope == Scope::Borrowed) {
        m_open = false;
        return;
    }
    m_open = false;
    if (m_broken) {
        try {
            m_connection.command("ROLLBACK");
        } catch (...) {
        }
        throw StorageError("A savepoint could not be rolled back; the transaction was abandoned.");
    }
    try {
        m_connection.commitWith(m_atCommit, m_commitLocks);
    } catch (...) {
        try {
            m_connection.command("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_scope == Scope::Borrowed)
        return;
    try {
        m_connection.command("ROLLBACK");
    } catch (...) {
        // A broken connection has no transaction left to end.
    }
}

int Transaction::openSavepoint()
{
    const int depth = ++m_savepoints;
    try {
        m_connection.commandBeforeNext(("SAVEPOINT " + savepointName(depth)).c_str());
    } catch (...) {
        --m_savepoints;
        throw;
    }
    return depth;
}

void Transaction::endSavepoint(int depth, SavepointEnd end)
{
    m_savepoints = depth - 1;
    if (end == SavepointEnd::LeftForCommit && isPostgres())
        return;
    m_connection.command(("RELEASE SAVEPOINT " + savepointName(depth)).c_str());
}

void Transaction::rollbackToSavepoint(int depth)
{
    m_savepoints = depth - 1;
    const std::string name = savepointName(depth);
    m_connection.command(("ROLLBACK TO SAVEPOINT " + name).c_str());
    m_connection.command(("RELEASE SAVEPOINT " + name).c_str());
}

Transaction *Transaction::openOnThisThread(const void *owner)
{
    return activeOwner == owner ? activeTransaction : nullptr;
}

Transaction::Active::Active(const void *owner, Transaction &tx)
    : m_previousOwner(activeOwner)
    , m_previous(activeTransaction)
{
    activeOwner = owner;
    activeTransaction = &tx;
}

Transaction::Active::~Active()
{
    activeOwner = m_previousOwner;
    activeTransaction = m_previous;
}

} // namespace server
