#pragma once

#include <libpq-fe.h>
#include <sqlite3.h>

#include <string>

// The yardstick beside the server's durable writes: one row committed per
// call, straight on the database through its C library, nothing else.
namespace bench {

// SQLite in WAL mode with synchronous=FULL, one BEGIN IMMEDIATE … COMMIT per row.
class RawSqliteInserter
{
public:
    explicit RawSqliteInserter(const std::string &file)
    {
        sqlite3_open(file.c_str(), &m_db);
        sqlite3_busy_timeout(m_db, 10000);
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                     "CREATE TABLE IF NOT EXISTS bench_plain (id INTEGER PRIMARY KEY, v TEXT)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db, "INSERT INTO bench_plain (v) VALUES ('one row')", -1, &m_insert, nullptr);
    }
    ~RawSqliteInserter()
    {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }
    RawSqliteInserter(const RawSqliteInserter &) = delete;
    RawSqliteInserter &operator=(const RawSqliteInserter &) = delete;

    bool insertOne()
    {
        if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        const bool inserted = sqlite3_step(m_insert) == SQLITE_DONE;
        sqlite3_reset(m_insert);
        return inserted && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
};

// PostgreSQL: a prepared one-row INSERT in autocommit.
class RawPostgresInserter
{
public:
    explicit RawPostgresInserter(const std::string &url) : m_conn(PQconnectdb(url.c_str()))
    {
        PQclear(PQexec(m_conn, "CREATE TABLE IF NOT EXISTS bench_plain (id BIGSERIAL PRIMARY KEY, v TEXT NOT NULL)"));
        PQclear(PQprepare(m_conn, "plain", "INSERT INTO bench_plain (v) VALUES ($1)", 1, nullptr));
    }
    ~RawPostgresInserter() { PQfinish(m_conn); }
    RawPostgresInserter(const RawPostgresInserter &) = delete;
    RawPostgresInserter &operator=(const RawPostgresInserter &) = delete;

    bool insertOne()
    {
        const char *value = "one row";
        PGresult *result = PQexecPrepared(m_conn, "plain", 1, &value, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        return ok;
    }

private:
    PGconn *m_conn;
};

} // namespace bench
