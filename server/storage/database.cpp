#include "server/storage/database.h"

#include "server/storage/text_fold.h"
#include "server/storage/utc_time.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <stdexcept>

#include <sqlite3.h>

namespace server {

namespace {

std::atomic<int> nextInstance{1};

// This thread's connections, closed and removed when the thread ends.
struct ThreadConnections
{
    std::map<int, QString> names;
    ~ThreadConnections()
    {
        for (const auto &[instance, name] : names) {
            {
                QSqlDatabase db = QSqlDatabase::database(name, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
};

thread_local ThreadConnections threadConnections;

// orbalend_fold(text): the search fold of text_fold.h inside SQLite, so
// stored text and search text are folded by one function.
void sqliteFold(sqlite3_context *context, int, sqlite3_value **arguments)
{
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

void addSqliteFunctions(QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw StorageError("The SQLite driver gave no database handle.");
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (sqlite3_create_function_v2(connection, "orbalend_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   sqliteFold, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        throw StorageError("Cannot add the search function to SQLite.");
}

void execOrThrow(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw StorageError(QString(query.lastError().text() + u" in: " + sql).toStdString());
}

} // namespace

DatabaseLocation DatabaseLocation::sqlite(const QString &file)
{
    DatabaseLocation location;
    location.dialect = SqlDialect::Sqlite;
    location.sqliteFile = file;
    return location;
}

DatabaseLocation DatabaseLocation::fromPostgresUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"postgresql" && scheme != u"postgres") || url.host().isEmpty())
        throw std::invalid_argument("The database address must look like postgresql://user@host:port/database.");
    DatabaseLocation location;
    location.dialect = SqlDialect::Postgres;
    location.host = url.host();
    location.port = url.port(5432);
    location.user = url.userName(QUrl::FullyDecoded);
    location.password = url.password(QUrl::FullyDecoded);
    location.databaseName = url.path(QUrl::FullyDecoded).mid(1);
    static const QRegularExpression namePattern(u"^[A-Za-z_][A-Za-z0-9_]{0,62}$"_qs);
    if (!namePattern.match(location.databaseName).hasMatch())
        throw std::invalid_argument("The database name in the address must be letters, digits and \"_\".");
    return location;
}

QString DatabaseLocation::describe() const
{
    if (dialect == SqlDialect::Sqlite)
        return u"sqlite:"_qs + sqliteFile;
    QString text = u"postgresql://"_qs;
    if (!user.isEmpty())
        text += user + u'@';
    return text + host + u':' + QString::number(port) + u'/' + databaseName;
}

Database::Database(DatabaseLocation location)
    : m_location(std::move(location))
    , m_instance(nextInstance++)
{
    if (m_location.dialect == SqlDialect::Sqlite) {
        const QFileInfo file(m_location.sqliteFile);
        QDir().mkpath(file.absolutePath());
    }
    connectionName();   // fails here, at start, when the database cannot be reached
}

Database::~Database() = default;

QString Database::connectionName()
{
    auto found = threadConnections.names.find(m_instance);
    if (found != threadConnections.names.end())
        return found->second;

    const QString name = u"orbalend-%1-%2"_qs.arg(m_instance).arg(quintptr(QThread::currentThreadId()), 0, 16);
    QSqlDatabase db;
    if (m_location.dialect == SqlDialect::Sqlite) {
        db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, name);
        db.setDatabaseName(m_location.sqliteFile);
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=10000"_qs);
    } else {
        db = QSqlDatabase::addDatabase(u"QPSQL"_qs, name);
        db.setHostName(m_location.host);
        db.setPort(m_location.port);
        db.setUserName(m_location.user);
        db.setPassword(m_location.password);
        db.setDatabaseName(m_location.databaseName);
    }
    if (!db.open()) {
        const QString reason = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw StorageError(QString(u"Cannot open the database " + m_location.describe() + u": " + reason).toStdString());
    }
    if (m_location.dialect == SqlDialect::Sqlite) {
        execOrThrow(db, u"PRAGMA journal_mode=WAL"_qs);
        execOrThrow(db, u"PRAGMA synchronous=NORMAL"_qs);
        execOrThrow(db, u"PRAGMA foreign_keys=ON"_qs);
        addSqliteFunctions(db);
    } else {
        execOrThrow(db, u"SET TIME ZONE 'UTC'"_qs);
    }
    threadConnections.names.emplace(m_instance, name);
    return name;
}

void Database::migrate(std::vector<Migration> migrations)
{
    std::sort(migrations.begin(), migrations.end(),
              [](const Migration &a, const Migration &b) { return a.number < b.number; });
    for (std::size_t i = 1; i < migrations.size(); ++i) {
        if (migrations[i].number == migrations[i - 1].number)
            throw std::logic_error("two migrations share one number");
    }
    write([](Transaction &tx) {
        tx.exec(u"CREATE TABLE IF NOT EXISTS schema_migrations (number INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                "applied_at TEXT NOT NULL)"_qs);
    });
    const std::set<qint64> applied = read([](Transaction &tx) {
        std::set<qint64> numbers;
        for (const SqlRow &row : tx.all(u"SELECT number FROM schema_migrations"_qs))
            numbers.insert(row.whole(u"number"_qs));
        return numbers;
    });
    for (const Migration &migration : migrations) {
        if (applied.contains(migration.number))
            continue;
        write([&](Transaction &tx) {
            for (const QString &statement : migrationStatements(migration, tx.isPostgres()))
                tx.exec(statement);
            tx.exec(u"INSERT INTO schema_migrations (number, name, applied_at) VALUES (?, ?, ?)"_qs,
                    {migration.number, migration.name, utcNowText()});
        });
    }
}

} // namespace server
