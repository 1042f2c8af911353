#include "server/storage/database.h"

#include "server/storage/group_writer.h"
#include "server/storage/postgres_connection.h"
#include "server/storage/sqlite_connection.h"
#include "server/storage/utc_time.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <stdexcept>

namespace server {

namespace {

std::atomic<int> nextInstance{1};

// This thread's connection of each database (by instance number, never
// reused, so an entry of a closed database is never looked up again).
thread_local std::map<int, SqlConnection *> threadConnections;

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
        m_checkpointer = std::make_unique<SqliteCheckpointer>(m_location.sqliteFile);
        auto writer = std::make_unique<SqliteConnection>(m_location.sqliteFile);
        m_checkpointer->watch(*writer);
        m_writer = std::make_unique<GroupWriter>(std::move(writer), this);
    }
    threadConnection();   // fails here, at start, when the database cannot be reached
}

Database::~Database()
{
    m_writer.reset();
    m_checkpointer.reset();
    threadConnections.erase(m_instance);
}

std::unique_ptr<SqlConnection> Database::openConnection() const
{
    if (m_location.dialect == SqlDialect::Sqlite)
        return std::make_unique<SqliteConnection>(m_location.sqliteFile);
    return std::make_unique<PostgresConnection>(m_location);
}

SqlConnection &Database::threadConnection()
{
    if (const auto found = threadConnections.find(m_instance); found != threadConnections.end())
        return *found->second;
    std::unique_ptr<SqlConnection> opened = openConnection();
    SqlConnection *connection = opened.get();
    {
        std::lock_guard lock(m_connectionsMutex);
        m_connections.push_back(std::move(opened));
    }
    threadConnections[m_instance] = connection;
    return *connection;
}

void Database::runInGroup(const std::function<void(Transaction &)> &work)
{
    m_writer->run(work);
}

int Database::queuedWrites() const
{
    return m_writer ? m_writer->queued() : 0;
}

long long Database::commitGroups() const
{
    return m_writer ? m_writer->groupsCommitted() : 0;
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
