#pragma once

#include "server/storage/migration.h"
#include "server/storage/transaction.h"

#include <QString>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

// The server's database: SQLite (default; WAL, one connection per worker
// thread, writes serialised by one lock) or PostgreSQL ("postgresql://user
// [:password]@host[:port]/database"), through Qt SQL with the same SQL where
// possible.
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
// the work rolls everything back and propagates unchanged. Handlers of "/v1"
// routes receive the transaction the pipeline opened (server/api) and never
// open one of their own.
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
    auto read(Work &&work) { return run(false, std::forward<Work>(work)); }
    template<typename Work>
    auto write(Work &&work) { return run(true, std::forward<Work>(work)); }

private:
    template<typename Work>
    auto run(bool writes, Work &&work)
    {
        std::unique_lock<std::mutex> writeLock;
        if (writes && m_location.dialect == SqlDialect::Sqlite)
            writeLock = std::unique_lock<std::mutex>(m_writeMutex);
        Transaction tx(connectionName(), m_location.dialect);
        if constexpr (std::is_void_v<decltype(work(tx))>) {
            work(tx);
            tx.commit();
        } else {
            auto result = work(tx);
            tx.commit();
            return result;
        }
    }

    // The name of this thread's connection, opened on first use.
    QString connectionName();

    DatabaseLocation m_location;
    int m_instance;
    std::mutex m_writeMutex;
};

} // namespace server
