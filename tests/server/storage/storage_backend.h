#pragma once

#include "server/storage/database.h"
#include "server/storage/postgres_connection.h"

#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>

// A fresh database of each backend for storage tests: a SQLite file in a
// temporary folder, or a new PostgreSQL database on the test cluster
// (ORBALEND_TEST_POSTGRES_URL / _ADMIN_URL), dropped afterwards.
namespace storage_testing {

enum class Backend { Sqlite, Postgres };

inline QString environment(const char *name)
{
    return qEnvironmentVariable(name);
}

inline bool postgresAvailable()
{
    return !environment("ORBALEND_TEST_POSTGRES_URL").isEmpty()
        && !environment("ORBALEND_TEST_POSTGRES_ADMIN_URL").isEmpty();
}

inline void addBackendRows()
{
    QTest::addColumn<Backend>("backend");
    QTest::newRow("sqlite") << Backend::Sqlite;
    QTest::newRow("postgresql") << Backend::Postgres;
}

class FreshDatabase
{
public:
    explicit FreshDatabase(Backend backend)
    {
        if (backend == Backend::Sqlite) {
            m_db = std::make_unique<server::Database>(server::DatabaseLocation::sqlite(m_folder.filePath(QStringLiteral("test.db"))));
            return;
        }
        m_name = QStringLiteral("orbalend_st_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        admin().command(("CREATE DATABASE " + m_name.toStdString()).c_str());
        server::DatabaseLocation location =
            server::DatabaseLocation::fromPostgresUrl(environment("ORBALEND_TEST_POSTGRES_URL"));
        location.databaseName = m_name;
        m_db = std::make_unique<server::Database>(location);
    }
    ~FreshDatabase()
    {
        m_db.reset();
        if (!m_name.isEmpty()) {
            try {
                admin().command(("DROP DATABASE IF EXISTS " + m_name.toStdString() + " WITH (FORCE)").c_str());
            } catch (const std::exception &) {
            }
        }
    }
    server::Database &operator*() { return *m_db; }
    server::Database *operator->() { return m_db.get(); }

private:
    static server::PostgresConnection admin()
    {
        return server::PostgresConnection(
            server::DatabaseLocation::fromPostgresUrl(environment("ORBALEND_TEST_POSTGRES_ADMIN_URL")));
    }

    QTemporaryDir m_folder;
    QString m_name;
    std::unique_ptr<server::Database> m_db;
};

} // namespace storage_testing

Q_DECLARE_METATYPE(storage_testing::Backend)

// In a test function with backend rows: the row's fresh database as `name`,
// or a skip when PostgreSQL is not available here.
#define FRESH_DATABASE(name)                                                                     \
    QFETCH(storage_testing::Backend, backend);                                                   \
    if (backend == storage_testing::Backend::Postgres && !storage_testing::postgresAvailable()) \
        QSKIP("PostgreSQL is not available (ORBALEND_TEST_POSTGRES_URL)");                      \
    storage_testing::FreshDatabase name(backend)
