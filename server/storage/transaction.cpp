/*
 * Drives one database transaction over a connection: statements run at once, savepoints nest by a
 * depth number, and some writes wait for commit(). Held-back statements and their depths sit in
 * two lists with matching indexes, and a late text owns the rows its statement will fill. commit()
 * hands the statements to the connection together with COMMIT, then publishes the texts that came
 * back. A thread-local pair records the open transaction and its owner, so that work started
 * inside one can find it.
 */
#include "server/storage/transaction.h"

#include <QUuid>

#include <algorithm>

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
    // In Qt 6 QVariant::isNull() does not look into the string it holds, so a null QString is
    // checked for here. An empty but non-null one is stored as an empty text.
    if (value.typeId() == QMetaType::QString)
        return value.toString().isNull();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().isNull();
    return false;
}

void SqlConnection::commitWith(const std::vector<Deferred> &statements, CommitLocks)
{
    for (const Deferred &statement : statements)
        run(statement.sql, statement.params, statement.rows);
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
    if (m_scope == Scope::Own && m_savepoints == 0) {
        m_atCommit.push_back({sql, params});
        m_atCommitDepths.push_back(0);
    } else {
        exec(sql, params);
    }
}

void Transaction::allowLateTexts()
{
    // A work joined to someone else's transaction answers before that
    // transaction commits: its texts must be known now.
    if (m_scope == Scope::Own && m_savepoints == 0 && isPostgres())
        m_lateTextsAllowed = true;
}

QString Transaction::textAtCommit(const QString &sql, const SqlParams &params, const QString &readBack,
                                  const SqlParams &readBackParams)
{
    if (!m_lateTextsAllowed) {
        const std::optional<SqlRow> row = one(sql, params);
        return row ? row->text(0) : QString();
    }
    return holdLateText(sql, params, readBack, readBackParams, {});
}

QString Transaction::textAtCommit(const LateStatement &statement, const SqlParams &params, const QString &readBack,
                                  const SqlParams &readBackParams)
{
    const QString sql = statement.with + statement.select;
    if (!m_lateTextsAllowed) {
        const std::optional<SqlRow> row = one(sql, params);
        return row ? row->text(0) : QString();
    }
    return holdLateText(sql, params, readBack, readBackParams, statement);
}

QString Transaction::holdLateText(const QString &sql, const SqlParams &params, const QString &readBack,
                                  const SqlParams &readBackParams, LateStatement joinable)
{
    LateText late;
    late.token = u"late-text-"_qs + QUuid::createUuid().toString(QUuid::Id128);
    late.readBack = readBack;
    late.readBackParams = readBackParams;
    late.depth = m_savepoints;
    // The rows live on the heap, so the pointer handed to m_atCommit stays valid when m_lateTexts
    // grows and moves its entries.
    late.rows = std::make_unique<std::vector<SqlRow>>();
    late.joinable = std::move(joinable);
    m_atCommit.push_back({sql, params, late.rows.get()});
    m_atCommitDepths.push_back(m_savepoints);
    m_lateTexts.push_back(std::move(late));
    return m_lateTexts.back().token;
}

void Transaction::execAtCommitWithText(const QString &before, const SqlParams &beforeParams, const QString &text,
                                       const QString &after, const SqlParams &afterParams)
{
    // The one late text the value holds, when it may be joined: held back
    // last, made at this depth, of a statement that can take a WITH part.
    LateText *joined = nullptr;
    int tokens = 0;
    for (LateText &late : m_lateTexts) {
        if (text.contains(late.token)) {
            ++tokens;
            joined = &late;
        }
    }
    // The held-back statement must be the last one, because joining runs this write at that
    // statement's place and would overtake anything held back in between. tokens == 1 is tested
    // first, so `joined` is not null when it is used.
    const bool canJoin = tokens == 1 && m_scope == Scope::Own && m_savepoints == 0 && !joined->joinable.select.isEmpty()
        && joined->depth == 0 && !m_atCommit.empty() && m_atCommit.back().rows == joined->rows.get();
    if (!canJoin) {
        SqlParams params = beforeParams;
        const QString sql = before + lateTextSql(text, params) + after;
        params.insert(params.end(), afterParams.begin(), afterParams.end());
        execAtCommit(sql, params);
        return;
    }
    SqlConnection::Deferred &statement = m_atCommit.back();
    LateStatement &parts = joined->joinable;
    // A first join on parts a and b gives: WITH a AS (…), b AS (…), orbalend_joined1 AS (before
    // replace(?, ?, coalesce((SELECT code FROM b), '')) after) SELECT code FROM b. The new
    // placeholders follow the old ones, so their values are appended in the same order: before,
    // text, token, after.
    parts.with += u", orbalend_joined"_qs + QString::number(++joined->joined) + u" AS ("_qs + before
        + u"replace(?, ?, coalesce("_qs + parts.inlineValue + u", ''))"_qs + after + u')';
    statement.sql = parts.with + parts.select;
    statement.params.insert(statement.params.end(), beforeParams.begin(), beforeParams.end());
    statement.params.push_back(text);
    statement.params.push_back(joined->token);
    statement.params.insert(statement.params.end(), afterParams.begin(), afterParams.end());
}

// Wraps one more replace() around the SQL for each token found. Two tokens give replace(replace(?,
// ?, coalesce((r1), '')), ?, coalesce((r2), '')), with the values text, token 1, those of r1,
// token 2, those of r2. Without coalesce() a NULL would turn the whole text into NULL.
QString Transaction::lateTextSql(const QString &text, SqlParams &params) const
{
    QString sql = u"?"_qs;
    params.push_back(text);
    for (const LateText &late : m_lateTexts) {
        if (!text.contains(late.token))
            continue;
        sql = u"replace("_qs + sql + u", ?, coalesce(("_qs + late.readBack + u"), ''))"_qs;
        params.push_back(late.token);
        params.insert(params.end(), late.readBackParams.begin(), late.readBackParams.end());
    }
    return sql;
}

// Keeps the order of what stays: with entries at depths 0, 1 and 2, dropping from 1 leaves the
// first. A late text carries the same depth as its statement, so both go together and no pointer
// to its rows is left behind.
void Transaction::dropHeldBackFrom(int depth)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_atCommit.size(); ++i) {
        if (m_atCommitDepths[i] >= depth)
            continue;
        if (kept != i) {
            m_atCommit[kept] = std::move(m_atCommit[i]);
            m_atCommitDepths[kept] = m_atCommitDepths[i];
        }
        ++kept;
    }
    m_atCommit.resize(kept);
    m_atCommitDepths.resize(kept);
    std::erase_if(m_lateTexts, [&](const LateText &late) { return late.depth >= depth; });
}

void Transaction::passHeldBackTo(int depth)
{
    // Ending savepoint 2 turns depth 2 into 1, so a later rollback of savepoint 1 still drops the
    // statement.
    for (int &made : m_atCommitDepths)
        made = std::min(made, depth);
    for (LateText &late : m_lateTexts)
        late.depth = std::min(late.depth, depth);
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
    // Cleared before anything can throw, so that the destructor does not roll back a second time.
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
    // Reached after a successful COMMIT, so lateTexts() stays empty when it fails. A statement
    // that gave no row yields an empty text.
    for (const LateText &late : m_lateTexts)
        m_lateValues->emplace_back(late.token, late.rows->empty() ? QString() : late.rows->front().text(0));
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
        // The savepoint was never opened, so its number is free again; inSavepoint() calls this
        // outside its try block and rolls nothing back.
        --m_savepoints;
        throw;
    }
    return depth;
}

void Transaction::endSavepoint(int depth, SavepointEnd end)
{
    // Set from `depth`, not counted down: when RELEASE throws, inSavepoint() goes on to
    // rollbackToSavepoint(), and a second decrement would end one too low.
    m_savepoints = depth - 1;
    passHeldBackTo(depth - 1);
    if (end == SavepointEnd::LeftForCommit && isPostgres())
        return;
    m_connection.command(("RELEASE SAVEPOINT " + savepointName(depth)).c_str());
}

void Transaction::rollbackToSavepoint(int depth)
{
    m_savepoints = depth - 1;
    dropHeldBackFrom(depth);
    const std::string name = savepointName(depth);
    // ROLLBACK TO undoes the changes but leaves the savepoint itself open; the RELEASE after it
    // removes it.
    m_connection.command(("ROLLBACK TO SAVEPOINT " + name).c_str());
    m_connection.command(("RELEASE SAVEPOINT " + name).c_str());
}

Transaction *Transaction::openOnThisThread(const void *owner)
{
    return activeOwner == owner ? activeTransaction : nullptr;
}

// Saves what it found for the destructor to restore, so nested marks must end in reverse order on
// the thread that made them. While B is marked inside A, openOnThisThread(A) answers null.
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
