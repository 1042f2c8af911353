/*
 * Runs SQL on one PostgreSQL session through libpq and turns its text results into SqlRow values.
 * A statement passes through prepare(), which caches it by its SQL text; BoundParams then lays out
 * its values, and check() turns a failed result into an exception. Commands held by
 * commandBeforeNext() wait in m_heldCommands and go out ahead of the next statement, in one
 * pipeline with it where the protocol allows. commitWith() pipelines the deferred statements
 * together with their COMMIT. Code that enters pipeline mode has to go through leavePipeline()
 * before the connection takes plain calls such as PQexec() again.
 */
#include "server/storage/postgres_connection.h"

#include "server/storage/database.h"
#include "server/storage/sql_placeholders.h"

#include <cstring>
#include <string>

#include <libpq-fe.h>

namespace server {

namespace {

// Past this many prepared statements, further texts run unprepared rather
// than grow the server's memory.
constexpr int kMaxCachedStatements = 512;

// Type oids of the columns read as something other than text.
constexpr Oid kBool = 16;
constexpr Oid kBytea = 17;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;

// Takes the place of libpq's default processor, which prints server notices to stderr.
void ignoreNotice(void *, const char *) {}

// A statement that may go through the extended protocol with its own plan;
// anything else (DDL, SET …) runs as it is.
bool isPreparable(const QString &sql)
{
    // Only the start of the text is compared, so one that opens with a comment or a parenthesis
    // counts as not preparable and runs unprepared.
    const QString head = sql.trimmed().left(7).toUpper();
    return head.startsWith(u"SELECT") || head.startsWith(u"INSERT") || head.startsWith(u"UPDATE")
        || head.startsWith(u"DELETE") || head.startsWith(u"WITH") || head.startsWith(u"VALUES");
}

// The server writes bytea either as hex or in the older escape format, depending on its
// bytea_output setting.
QByteArray decodeBytea(const char *text, int length)
{
    // Hex form: \x4142 gives the two bytes "AB". fromRawData() borrows the digits without a copy,
    // which holds because fromHex() is done with them before the result goes away.
    if (length >= 2 && text[0] == '\\' && text[1] == 'x')
        return QByteArray::fromHex(QByteArray::fromRawData(text + 2, length - 2));
    // Escape form: libpq allocates the decoded bytes, so they are copied into the QByteArray
    // before PQfreemem() releases them.
    std::size_t size = 0;
    unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
    QByteArray bytes(reinterpret_cast<const char *>(raw), qsizetype(size));
    PQfreemem(raw);
    return bytes;
}

// Results are requested in text format, so every value arrives as characters and the column's type
// oid picks the conversion.
SqlValue readValue(const PGresult *result, int row, int column, Oid type)
{
    SqlValue value;
    // PQgetvalue() gives an empty string for NULL too, so NULL has to be asked for separately.
    if (PQgetisnull(result, row, column))
        return value;
    const char *text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    switch (type) {
    case kBool:
        value.kind = SqlValue::Kind::Integer;
        value.integer = text[0] == 't' ? 1 : 0;
        break;
    case kInt2:
    case kInt4:
    case kInt8:
        value.kind = SqlValue::Kind::Integer;
        value.integer = std::strtoll(text, nullptr, 10);
        break;
    case kFloat4:
    case kFloat8:
        value.kind = SqlValue::Kind::Real;
        value.real = std::strtod(text, nullptr);
        break;
    case kBytea:
        value.kind = SqlValue::Kind::Bytes;
        value.bytes = decodeBytea(text, length);
        break;
    // Types without a case of their own, such as numeric or timestamps, keep the server's text;
    // SqlRow parses it when a caller asks for a number.
    default:
        value.kind = SqlValue::Kind::Text;
        value.bytes = QByteArray(text, length);
        break;
    }
    return value;
}

// The values in libpq's form: texts, except bytes sent as binary.
struct BoundParams
{
    // Owns the bytes that `values` points into, so this object must live until libpq has taken the
    // parameters.
    std::vector<QByteArray> storage;
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;

    explicit BoundParams(const SqlParams &params)
    {
        storage.reserve(params.size());
        for (const QVariant &param : params) {
            if (isNullParam(param)) {
                // libpq takes a null pointer as SQL NULL. The empty entry keeps the four vectors
                // parallel, one index per placeholder.
                storage.emplace_back();
                values.push_back(nullptr);
                lengths.push_back(0);
                formats.push_back(0);
                continue;
            }
            int format = 0;
            switch (param.typeId()) {
            case QMetaType::Bool: storage.push_back(param.toBool() ? "true" : "false"); break;
            case QMetaType::Double:
            // 17 significant digits bring any double back unchanged; 0.1 goes out as
            // 0.10000000000000001.
            case QMetaType::Float: storage.push_back(QByteArray::number(param.toDouble(), 'g', 17)); break;
            case QMetaType::QByteArray:
                storage.push_back(param.toByteArray());
                format = 1;
                break;
            default: storage.push_back(param.toString().toUtf8()); break;
            }
            values.push_back(storage.back().constData());
            // libpq uses the length only for binary values, which may contain zero bytes; a text
            // value ends at its terminating zero.
            lengths.push_back(int(storage.back().size()));
            formats.push_back(format);
        }
    }
};

} // namespace

struct PostgresConnection::Statement
{
    std::string name;   // empty: not prepared, runs through PQexecParams
    QByteArray text;    // with $n placeholders
    // Filled from the server's description in prepare(). Both stay empty for an unprepared
    // statement, whose columns appendRows() takes from the result instead.
    std::shared_ptr<const SqlColumns> columns;
    std::vector<Oid> types;
};

PostgresConnection::PostgresConnection(const DatabaseLocation &location)
{
    const QByteArray host = location.host.toUtf8();
    const QByteArray port = QByteArray::number(location.port);
    const QByteArray user = location.user.toUtf8();
    const QByteArray password = location.password.toUtf8();
    const QByteArray name = location.databaseName.toUtf8();
    // Keys and values are parallel and end at the null key. An empty password goes as null, which
    // libpq treats as not given and then looks in its own sources, such as the password file.
    const char *keys[] = {"host", "port", "user", "password", "dbname", "client_encoding", "connect_timeout",
                          "application_name", nullptr};
    const char *values[] = {host.constData(), port.constData(), user.constData(),
                            password.isEmpty() ? nullptr : password.constData(), name.constData(), "UTF8", "10",
                            "orbalend-server", nullptr};
    m_conn = PQconnectdbParams(keys, values, 0);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const std::string reason = PQerrorMessage(m_conn);
        // A constructor that throws gets no destructor call, so the connection is freed here. The
        // message was copied first because its text belongs to the connection.
        PQfinish(m_conn);
        m_conn = nullptr;
        throw StorageError("Cannot open the database " + location.describe().toStdString() + ": " + reason);
    }
    PQsetNoticeProcessor(m_conn, ignoreNotice, nullptr);
    // This is a session setting, so reconnectWhenBroken() has to send it again after a reset.
    command("SET TIME ZONE 'UTC'");
}

PostgresConnection::~PostgresConnection()
{
    PQfinish(m_conn);
}

// PQstatus() tells only what libpq has already noticed and asks the server nothing. The call that
// meets a lost connection therefore still fails, and a later one reconnects. If the reset fails as
// well, the statement that follows reports it through check().
void PostgresConnection::reconnectWhenBroken()
{
    if (PQstatus(m_conn) == CONNECTION_OK)
        return;
    // Prepared statements died with the old session.
    m_statements.clear();
    PQreset(m_conn);
    if (PQstatus(m_conn) == CONNECTION_OK) {
        PQsetNoticeProcessor(m_conn, ignoreNotice, nullptr);
        // Sent directly, since command() would first send the held commands, which belong in front
        // of the caller's next statement.
        PQclear(PQexec(m_conn, "SET TIME ZONE 'UTC'"));
    }
}

void PostgresConnection::check(PGresult *result, const QString &sql)
{
    // A null result, as libpq gives when it could not send at all, reads as PGRES_FATAL_ERROR and
    // so counts as a failure.
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return;
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string code = state ? state : "";
    const std::string text = std::string(PQerrorMessage(m_conn)) + " [" + code + "] in: " + sql.simplified().toStdString();
    PQclear(result);
    // SQLSTATE 23505 is unique_violation. UniqueViolation derives from StorageError, so a handler
    // for the general error catches it too.
    if (code == "23505")
        throw UniqueViolation(text);
    throw StorageError(text);
}

// Each cached Statement sits behind a shared_ptr, so a returned reference stays good while the
// hash grows; only reconnectWhenBroken() drops entries. commitWith() depends on this when it
// collects pointers over several calls.
PostgresConnection::Statement &PostgresConnection::prepare(const QString &sql)
{
    if (const auto found = m_statements.constFind(sql); found != m_statements.constEnd())
        return **found;
    auto statement = std::make_shared<Statement>();
    statement->text = numberedPlaceholders(sql).toUtf8();
    // Once 512 texts are cached, the next new one runs unprepared while the cached ones go on
    // using their plans. The empty name is what tells run() and commitWith() so.
    if (!isPreparable(sql) || m_statements.size() >= kMaxCachedStatements) {
        // Runs each time as it is; the entry lives until the next call only.
        static thread_local std::shared_ptr<Statement> unprepared;
        unprepared = std::move(statement);
        return *unprepared;
    }
    // The counter moves on even when the prepare fails and is not reset by a reconnect, so a name
    // is not used twice.
    statement->name = "s" + std::to_string(m_nextName++);
    // No parameter types are given, so the server infers them from where each $n stands.
    check(PQprepare(m_conn, statement->name.c_str(), statement->text.constData(), 0, nullptr), sql);
    // One more round trip, paid once per text, to learn the column names and types without running
    // the statement.
    PGresult *described = PQdescribePrepared(m_conn, statement->name.c_str());
    check(described, sql);
    std::vector<QString> names;
    for (int i = 0; i < PQnfields(described); ++i) {
        names.push_back(QString::fromUtf8(PQfname(described, i)));
        statement->types.push_back(PQftype(described, i));
    }
    PQclear(described);
    statement->columns = std::make_shared<const SqlColumns>(std::move(names));
    return **m_statements.insert(sql, std::move(statement));
}

qint64 PostgresConnection::run(const QString &sql, const SqlParams &params, std::vector<SqlRow> *rows)
{
    reconnectWhenBroken();
    // A new text is prepared before the held commands go out, so a held BEGIN is not yet open at
    // that point.
    Statement &statement = prepare(sql);
    const BoundParams bound(params);
    const int count = int(params.size());
    PGresult *result = nullptr;
    // PQexec() is not allowed in pipeline mode, so an unprepared text without values cannot travel
    // with the held commands. In that case the next condition sends them one by one first; a held
    // BEGIN before a cached SELECT takes this branch and costs a single round trip.
    if (!m_heldCommands.empty() && (!statement.name.empty() || count > 0)) {
        result = runAfterHeldCommands(statement, count, bound.values.data(), bound.lengths.data(),
                                      bound.formats.data());
    } else if (sendHeldCommands(); !statement.name.empty()) {
        result = PQexecPrepared(m_conn, statement.name.c_str(), count, bound.values.data(), bound.lengths.data(),
                                bound.formats.data(), 0);
    } else if (count == 0) {
        // The simple protocol also accepts several statements in one text, which the extended one
        // refuses.
        result = PQexec(m_conn, statement.text.constData());
    } else {
        result = PQexecParams(m_conn, statement.text.constData(), count, nullptr, bound.values.data(),
                              bound.lengths.data(), bound.formats.data(), 0);
    }
    check(result, sql);
    if (rows)
        appendRows(result, statement, *rows);
    // The count comes as text: "3" after an UPDATE of three rows, empty after DDL, which becomes
    // 0. After a SELECT it is the number of rows read.
    const char *changed = PQcmdTuples(result);
    const qint64 affected = changed && *changed ? std::strtoll(changed, nullptr, 10) : 0;
    PQclear(result);
    return affected;
}

void PostgresConnection::appendRows(const PGresult *result, const Statement &statement, std::vector<SqlRow> &rows)
{
    if (PQresultStatus(result) == PGRES_TUPLES_OK) {
        const int columns = PQnfields(result);
        std::shared_ptr<const SqlColumns> names = statement.columns;
        std::vector<Oid> types = statement.types;
        // The description from prepare() is reused only while its column count matches the result;
        // otherwise names and types are read from the result itself.
        if (!names || names->count() != columns) {
            std::vector<QString> found;
            types.clear();
            for (int i = 0; i < columns; ++i) {
                found.push_back(QString::fromUtf8(PQfname(result, i)));
                types.push_back(PQftype(result, i));
            }
            names = std::make_shared<const SqlColumns>(std::move(found));
        }
        const int total = PQntuples(result);
        rows.reserve(rows.size() + std::size_t(total));
        for (int row = 0; row < total; ++row) {
            std::vector<SqlValue> values;
            values.reserve(std::size_t(columns));
            for (int column = 0; column < columns; ++column)
                values.push_back(readValue(result, row, column, types[std::size_t(column)]));
            // The rows share one SqlColumns object, so the names are not copied per row.
            rows.emplace_back(names, std::move(values));
        }
    }
}

void PostgresConnection::leavePipeline()
{
    for (PGresult *rest = PQgetResult(m_conn); rest; rest = PQgetResult(m_conn)) {
        const bool synced = PQresultStatus(rest) == PGRES_PIPELINE_SYNC;
        PQclear(rest);
        if (synced)
            break;
    }
    // libpq refuses to leave pipeline mode while results are unread, which is why the sync is
    // consumed above.
    PQexitPipelineMode(m_conn);
}

void PostgresConnection::sendHeldCommands()
{
    std::vector<std::string> held;
    // The list is emptied before anything is sent, so a command that fails is not sent again ahead
    // of some later statement.
    held.swap(m_heldCommands);
    for (const std::string &sql : held)
        check(PQexec(m_conn, sql.c_str()), QString::fromStdString(sql));
}

PGresult *PostgresConnection::runAfterHeldCommands(const Statement &statement, int count, const char *const *values,
                                                   const int *lengths, const int *formats)
{
    std::vector<std::string> held;
    held.swap(m_heldCommands);
    if (PQenterPipelineMode(m_conn) != 1)
        throw StorageError(std::string("Cannot enter pipeline mode: ") + PQerrorMessage(m_conn));
    bool sent = true;
    for (std::size_t i = 0; i < held.size() && sent; ++i)
        sent = PQsendQueryParams(m_conn, held[i].c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    if (sent && !statement.name.empty())
        sent = PQsendQueryPrepared(m_conn, statement.name.c_str(), count, values, lengths, formats, 0) == 1;
    else if (sent)
        sent = PQsendQueryParams(m_conn, statement.text.constData(), count, nullptr, values, lengths, formats, 0) == 1;
    // The sync also bounds an error: after a failure the server skips what follows, up to this
    // point.
    sent = sent && PQpipelineSync(m_conn) == 1;

    std::string failure = sent ? std::string() : std::string(PQerrorMessage(m_conn));
    std::string failedSql;
    PGresult *result = nullptr;
    // Results come in the order of sending. With one held BEGIN, i = 0 reads its result and i = 1
    // the statement's.
    for (std::size_t i = 0; sent && i <= held.size(); ++i) {
        PGresult *one = PQgetResult(m_conn);
        if (i == held.size()) {
            result = one;   // the statement's own, checked by the caller
        } else {
            const ExecStatusType status = PQresultStatus(one);
            // Only the first failure names the cause; the commands after it merely report that the
            // pipeline was aborted.
            if (status != PGRES_COMMAND_OK && failure.empty()) {
                failure = PQresultErrorMessage(one);
                failedSql = held[i];
            }
            PQclear(one);
        }
        PQclear(PQgetResult(m_conn));   // the null that ends each statement's results
    }
    leavePipeline();
    // A failure of the statement itself is not recorded here: its result goes back to run(), where
    // check() can tell a UniqueViolation from other errors.
    if (failure.empty())
        return result;
    PQclear(result);
    throw StorageError(failure + " in: " + failedSql);
}

void PostgresConnection::commitWith(const std::vector<Deferred> &statements, CommitLocks locks)
{
    reconnectWhenBroken();
    // A BEGIN may still be held, and it has to open the transaction before the deferred statements
    // run.
    sendHeldCommands();
    std::vector<Statement *> prepared;
    for (const Deferred &statement : statements) {
        // All texts are prepared before the pipeline starts, because PQprepare() blocks for its
        // answer and is not allowed inside one.
        Statement &found = prepare(statement.sql);
        if (found.name.empty()) {
            // Not preparable here: these run one by one, the commit after them.
            for (const Deferred &each : statements)
                run(each.sql, each.params, each.rows);
            // Left empty, this makes the steps below cover only the fixed commands, since the
            // statements have run already.
            prepared.clear();
            break;
        }
        prepared.push_back(&found);
    }
    const bool releaseFirst = locks == CommitLocks::ReleasedBeforeFlush;
    if (prepared.empty() && !releaseFirst) {
        command("COMMIT");
        return;
    }

    // One pipeline: the held-back statements, the commit, and (locks
    // released first) the synchronous commit that waits for the flush. The
    // setting goes first, so that nothing but the held-back statements and
    // COMMIT runs while they hold their row locks.
    std::vector<const char *> head;
    std::vector<const char *> tail;
    if (releaseFirst) {
        // LOCAL ends with this transaction, so the second COMMIT goes by the session's own setting
        // again.
        head = {"SET LOCAL synchronous_commit = off"};
        // The second transaction must write WAL of its own, or its commit
        // would not wait for a flush either.
        tail = {"COMMIT", "BEGIN", "SELECT pg_logical_emit_message(true, 'orbalend', '')", "COMMIT"};
    } else {
        tail = {"COMMIT"};
    }
    // With locks released first and two held-back statements, step 0 is the SET, 1 and 2 the
    // statements, 3 the COMMIT, and 4 to 6 the second transaction: first = 1, committedAfter = 4,
    // steps = 7.
    const std::size_t first = head.size();                          // step of the first held-back statement
    const std::size_t committedAfter = first + prepared.size() + 1;   // steps up to the first COMMIT
    const std::size_t steps = first + prepared.size() + tail.size();

    if (PQenterPipelineMode(m_conn) != 1)
        throw StorageError(std::string("Cannot enter pipeline mode: ") + PQerrorMessage(m_conn));
    const auto sendFixed = [&](const char *sql) {
        return PQsendQueryParams(m_conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    };
    std::vector<BoundParams> bound;
    bound.reserve(prepared.size());
    bool sent = true;
    for (std::size_t i = 0; i < head.size() && sent; ++i)
        sent = sendFixed(head[i]);
    for (std::size_t i = 0; i < prepared.size() && sent; ++i) {
        bound.emplace_back(statements[i].params);
        const BoundParams &values = bound.back();
        sent = PQsendQueryPrepared(m_conn, prepared[i]->name.c_str(), int(statements[i].params.size()),
                                   values.values.data(), values.lengths.data(), values.formats.data(), 0)
            == 1;
    }
    for (std::size_t i = 0; i < tail.size() && sent; ++i)
        sent = sendFixed(tail[i]);
    sent = sent && PQpipelineSync(m_conn) == 1;

    // Every result up to the sync, keeping the first failure and where it was.
    std::string failure = sent ? std::string() : std::string(PQerrorMessage(m_conn));
    std::size_t failedStep = 0;
    std::string failedState;
    for (std::size_t i = 0; sent && i < steps; ++i) {
        PGresult *result = PQgetResult(m_conn);
        const ExecStatusType status = PQresultStatus(result);
        // After an error the server skips the remaining steps, COMMIT included, and reports them
        // as PGRES_PIPELINE_ABORTED, so later failures say nothing new.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && failure.empty()) {
            const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
            failedState = state ? state : "";
            failure = status == PGRES_PIPELINE_ABORTED ? "aborted" : PQresultErrorMessage(result);
            failedStep = i;
        }
        // Rows are appended as the results arrive, before the COMMIT's result is known, so they
        // count only if this method returns without throwing.
        const bool heldBack = i >= first && i < first + prepared.size();
        if (status == PGRES_TUPLES_OK && heldBack && statements[i - first].rows)
            appendRows(result, *prepared[i - first], *statements[i - first].rows);
        PQclear(result);
        PQclear(PQgetResult(m_conn));   // the null that ends each statement's results
    }
    leavePipeline();
    if (failure.empty())
        return;
    // A failed statement leaves its transaction aborted, not ended.
    PQclear(PQexec(m_conn, "ROLLBACK"));
    // The first failure lies beyond the first COMMIT, so the changes are committed and the
    // ROLLBACK could not undo them. A caller must not take this error to mean that nothing was
    // written.
    if (sent && failedStep >= committedAfter)
        throw StorageError("The commit was written but its flush to disk was not confirmed: " + failure);
    QString failedSql;
    // Turns the step back into its text: in the example above, step 2 is statements[1] and step 3
    // is tail[0], the COMMIT.
    if (failedStep < first)
        failedSql = QString::fromUtf8(head[failedStep]);
    else if (failedStep < first + prepared.size())
        failedSql = statements[failedStep - first].sql;
    else
        failedSql = QString::fromUtf8(tail[failedStep - first - prepared.size()]);
    const std::string text = failure + " [" + failedState + "] in: " + failedSql.simplified().toStdString();
    // A deferred unique constraint is checked only at COMMIT, so this state can come from that
    // step as well.
    if (failedState == "23505")
        throw UniqueViolation(text);
    throw StorageError(text);
}

void PostgresConnection::command(const char *sql)
{
    reconnectWhenBroken();
    // Keeps the order in which the caller issued them, such as a held BEGIN before this command.
    sendHeldCommands();
    check(PQexec(m_conn, sql), QString::fromUtf8(sql));
}

} // namespace server
