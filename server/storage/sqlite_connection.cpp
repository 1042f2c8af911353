#include "server/storage/sqlite_connection.h"

#include "server/storage/text_fold.h"

#include <mutex>

#include <sqlite3.h>

namespace server {

namespace {

// A cache that grows past this is emptied: statement texts come from our
// code, so this only bounds the odd list with many filter combinations.
constexpr int kMaxCachedStatements = 512;
// Transaction-control texts: a few per savepoint depth.
constexpr std::size_t kMaxCachedCommands = 64;

// orbalend_fold(text): the search fold of text_fold.h inside SQLite, so
// stored text and search text are folded by one function.
void sqliteFold(sqlite3_context *context, int, sqlite3_value **arguments)
{
    // Fetched before sqlite3_value_bytes() below, because this call may convert the value to UTF-8
    // and so change its byte count.
    const unsigned char *text = sqlite3_value_text(arguments[0]);
    if (!text) {
        sqlite3_result_text(context, "", 0, SQLITE_STATIC);
        return;
    }
    const QByteArray folded = foldForSearch(QString::fromUtf8(reinterpret_cast<const char *>(text),
                                                              sqlite3_value_bytes(arguments[0])))
                                  .toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// Needs the extended code: the primary one is SQLITE_CONSTRAINT for foreign key and NOT NULL
// failures too, and those stay plain StorageErrors.
bool isUniqueViolation(int extendedCode)
{
    return extendedCode == SQLITE_CONSTRAINT_UNIQUE || extendedCode == SQLITE_CONSTRAINT_PRIMARYKEY;
}

// Positions count from 1, as SQLite numbers its parameters. A null QString or QByteArray becomes
// SQL NULL, while an empty one stays an empty value.
void bind(sqlite3_stmt *statement, int position, const QVariant &value)
{
    if (isNullParam(value)) {
        sqlite3_bind_null(statement, position);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int64(statement, position, value.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        sqlite3_bind_int64(statement, position, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(statement, position, value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob64(statement, position, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text64(statement, position, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
        return;
    }
    }
}

// Copies the value out, because SQLite's text and blob pointers stop being valid at the next step
// or reset. The kind follows the stored value, not the declared column type.
SqlValue readColumn(sqlite3_stmt *statement, int column)
{
    SqlValue value;
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        value.kind = SqlValue::Kind::Integer;
        value.integer = sqlite3_column_int64(statement, column);
        break;
    case SQLITE_FLOAT:
        value.kind = SqlValue::Kind::Real;
        value.real = sqlite3_column_double(statement, column);
        break;
    case SQLITE_TEXT: {
        value.kind = SqlValue::Kind::Text;
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        value.bytes = QByteArray(text, sqlite3_column_bytes(statement, column));
        break;
    }
    case SQLITE_BLOB: {
        value.kind = SqlValue::Kind::Bytes;
        // An empty blob comes as a null pointer with length 0 and makes a null QByteArray; the
        // kind Bytes still tells it from NULL.
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, column));
        value.bytes = QByteArray(bytes, sqlite3_column_bytes(statement, column));
        break;
    }
    default:
        break;
    }
    return value;
}

} // namespace

void configureSqliteOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // sqlite3_config() is refused once the library is initialised, so it comes before
        // sqlite3_initialize() and the first open.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_initialize();
    });
}

// Owns one prepared handle; finalizing a null one does nothing, so a failed prepare needs no
// special case. Rows share `columns` and stay readable after the cache is emptied.
struct SqliteConnection::Statement
{
    sqlite3_stmt *handle = nullptr;
    std::shared_ptr<const SqlColumns> columns;
    ~Statement() { sqlite3_finalize(handle); }
};

SqliteConnection::SqliteConnection(const QString &file)
{
    configureSqliteOnce();
    const QByteArray path = file.toUtf8();
    // With NOMUTEX SQLite does not serialise calls on this connection, so two threads must not use
    // it at the same time.
    const int opened = sqlite3_open_v2(path.constData(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        const std::string reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(opened);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw StorageError("Cannot open the database sqlite:" + file.toStdString() + ": " + reason);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 10000);
    command("PRAGMA journal_mode=WAL");
    // Every commit reaches the disk before its caller is answered.
    command("PRAGMA synchronous=FULL");
    command("PRAGMA foreign_keys=ON");
    if (sqlite3_create_function_v2(m_db, "orbalend_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqliteFold,
                                   nullptr, nullptr, nullptr)
        != SQLITE_OK)
        throw StorageError("Cannot add the search function to SQLite.");
}

SqliteConnection::~SqliteConnection()
{
    // With statements still alive, sqlite3_close_v2() would put off the real closing until the
    // last was finalized, so both caches go first.
    m_statements.clear();
    m_commands.clear();
    sqlite3_close_v2(m_db);
}

// Must follow the failing call directly, as another call can replace the code and message. In
// run() the Reset guard works during unwinding, after the text is built.
void SqliteConnection::fail(const QString &sql) const
{
    const int code = sqlite3_extended_errcode(m_db);
    const std::string text = std::string(sqlite3_errmsg(m_db)) + " [" + std::to_string(code)
                           + "] in: " + sql.simplified().toStdString();
    if (isUniqueViolation(code))
        throw UniqueViolation(text);
    throw StorageError(text);
}

SqliteConnection::Statement &SqliteConnection::prepare(const QString &sql)
{
    if (const auto found = m_statements.constFind(sql); found != m_statements.constEnd())
        return **found;
    // No statement is in use at this point: run() fetches its statement first and resets it before
    // returning.
    if (m_statements.size() >= kMaxCachedStatements)
        m_statements.clear();
    auto statement = std::make_shared<Statement>();
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement->handle,
                           nullptr)
        != SQLITE_OK)
        fail(sql);
    if (!statement->handle)
        throw StorageError("An empty statement: " + sql.simplified().toStdString());
    std::vector<QString> names;
    const int count = sqlite3_column_count(statement->handle);
    names.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        names.push_back(QString::fromUtf8(sqlite3_column_name(statement->handle, i)));
    statement->columns = std::make_shared<const SqlColumns>(std::move(names));
    return **m_statements.insert(sql, std::move(statement));
}

qint64 SqliteConnection::run(const QString &sql, const SqlParams &params, std::vector<SqlRow> *rows)
{
    Statement &statement = prepare(sql);
    sqlite3_stmt *handle = statement.handle;
    // Resets on a throw as well: a statement left midway would keep its read transaction open.
    // Bindings survive a reset, so they are cleared separately.
    struct Reset
    {
        sqlite3_stmt *handle;
        ~Reset()
        {
            sqlite3_reset(handle);
            sqlite3_clear_bindings(handle);
        }
    } reset{handle};

    // Checked up front because SQLite reads an unbound parameter as NULL instead of failing.
    if (int(params.size()) != sqlite3_bind_parameter_count(handle))
        throw StorageError("Wrong number of values (" + std::to_string(params.size())
                           + ") for: " + sql.simplified().toStdString());
    for (std::size_t i = 0; i < params.size(); ++i)
        bind(handle, int(i) + 1, params[i]);

    const int columns = sqlite3_column_count(handle);
    for (;;) {
        const int step = sqlite3_step(handle);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
            fail(sql);
        if (!rows)
            continue;
        std::vector<SqlValue> values;
        values.reserve(std::size_t(columns));
        for (int i = 0; i < columns; ++i)
            values.push_back(readColumn(handle, i));
        rows->emplace_back(statement.columns, std::move(values));
    }
    // sqlite3_changes64() keeps the count of the last write: after an UPDATE of 3 rows, a
    // following SELECT would answer 3 without the read-only check, and answers 0 with it.
    return sqlite3_stmt_readonly(handle) ? 0 : sqlite3_changes64(m_db);
}

void SqliteConnection::command(const char *sql)
{
    // Transaction control (BEGIN, SAVEPOINT, RELEASE, COMMIT) runs several
    // times in every write on the one writer thread: each text is prepared
    // once, like the statements of run(). A text of several statements
    // goes through sqlite3_exec.
    const auto found = m_commands.find(sql);
    sqlite3_stmt *handle = found != m_commands.end() ? found->second->handle : nullptr;
    if (!handle) {
        auto statement = std::make_unique<Statement>();
        const char *tail = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement->handle, &tail) != SQLITE_OK)
            failCommand(sql);
        // A text with more after its first statement is run whole and not cached. "COMMIT;" leaves
        // an empty tail and goes on to the cache, while "BEGIN; SAVEPOINT a" leaves " SAVEPOINT a"
        // and takes this branch.
        if (!statement->handle || (tail && QByteArrayView(tail).trimmed().size() > 0)) {
            char *message = nullptr;
            if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
                const std::string text = std::string(message ? message : "failed") + " in: " + sql;
                sqlite3_free(message);
                if (isUniqueViolation(sqlite3_extended_errcode(m_db)))
                    throw UniqueViolation(text);
                throw StorageError(text);
            }
            return;
        }
        if (m_commands.size() >= kMaxCachedCommands)
            m_commands.clear();
        handle = statement->handle;
        m_commands.emplace(sql, std::move(statement));
    }
    struct Reset
    {
        sqlite3_stmt *handle;
        ~Reset() { sqlite3_reset(handle); }
    } reset{handle};
    int step = SQLITE_ROW;
    while (step == SQLITE_ROW)
        step = sqlite3_step(handle);
    if (step != SQLITE_DONE)
        failCommand(sql);
}

void SqliteConnection::onWalCommit(std::function<void(int frames)> grown)
{
    // Stored before the hook is installed, and must not be empty: the hook calls it unchecked, and
    // an exception from it would cross SQLite's C code.
    m_walGrown = std::move(grown);
    // Replaces SQLite's automatic checkpoint, which is a WAL hook too.
    sqlite3_wal_hook(
        m_db,
        [](void *self, sqlite3 *, const char *, int frames) {
            static_cast<SqliteConnection *>(self)->m_walGrown(frames);
            return SQLITE_OK;
        },
        this);
}

SqliteCheckpointer::SqliteCheckpointer(const QString &file, int frames)
    : m_connection(file)
    , m_frames(frames)
{
    // Started last, when the members loop() uses exist. If the connection cannot be opened, the
    // constructor throws before there is a thread.
    m_thread = std::thread([this] { loop(); });
}

SqliteCheckpointer::~SqliteCheckpointer()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that it cannot fall between loop()'s check and its wait, where
        // the wake-up would be lost.
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SqliteCheckpointer::watch(SqliteConnection &writer)
{
    writer.onWalCommit([this](int frames) { walGrown(frames); });
}

long long SqliteCheckpointer::checkpoints() const
{
    std::lock_guard lock(m_mutex);
    return m_checkpoints;
}

// Runs on the writer's thread inside its COMMIT, so it does no more than set a flag. With a mark
// of 1000, a commit that leaves 999 frames returns at once and one that leaves 1000 asks for a
// checkpoint. While m_due is set, further commits add no request.
void SqliteCheckpointer::walGrown(int frames)
{
    if (frames < m_frames)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_due)
            return;
        m_due = true;
    }
    m_wake.notify_one();
}

void SqliteCheckpointer::loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || m_due; });
        if (m_stopping)
            return;
        // The mutex is free during the checkpoint, so commits calling walGrown() do not wait for
        // the disk work.
        lock.unlock();
        bool done = true;
        try {
            m_connection.command("PRAGMA wal_checkpoint(PASSIVE)");
        } catch (const StorageError &) {
            done = false;   // the next commit past the mark asks again
        }
        lock.lock();
        m_due = false;
        if (done)
            ++m_checkpoints;
    }
}

void SqliteConnection::failCommand(const char *sql) const
{
    const std::string text = std::string(sqlite3_errmsg(m_db)) + " in: " + sql;
    if (isUniqueViolation(sqlite3_extended_errcode(m_db)))
        throw UniqueViolation(text);
    throw StorageError(text);
}

} // namespace server
