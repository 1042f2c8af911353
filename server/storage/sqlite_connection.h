#pragma once

#include "server/storage/sql_connection.h"

#include <QHash>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// A SQLite connection through the C API: WAL, synchronous=FULL, foreign
// keys, the search fold as orbalend_fold(), texts bound and read as UTF-8.
namespace server {

// Switches SQLite's allocator statistics off (their global mutex costs more
// than the queries); called once before the first connection opens.
void configureSqliteOnce();

class SqliteConnection final : public SqlConnection
{
public:
    // Throws StorageError when the file cannot be opened.
    explicit SqliteConnection(const QString &file);
    ~SqliteConnection() override;

    qint64 run(const QString &sql, const SqlParams &params, std::vector<SqlRow> *rows) override;
    void command(const char *sql) override;
    int cachedStatements() const override { return int(m_statements.size()); }

    // Called after each commit on this connection with the number of frames
    // then in the WAL, in place of SQLite's own checkpoint at 1 000 frames
    // (which would copy pages into the database file inside that COMMIT).
    void onWalCommit(std::function<void(int frames)> grown);

private:
    struct Statement;
    Statement &prepare(const QString &sql);
    [[noreturn]] void fail(const QString &sql) const;
    [[noreturn]] void failCommand(const char *sql) const;

    sqlite3 *m_db = nullptr;
    QHash<QString, std::shared_ptr<Statement>> m_statements;
    std::unordered_map<std::string, std::unique_ptr<Statement>> m_commands;
    std::function<void(int)> m_walGrown;
};

// Checkpoints of a database's WAL on a thread of their own, for the
// connection that writes (the one writer of a commit group): its COMMIT then
// only appends to the WAL and waits for that to reach the disk, while this
// thread copies the frames into the database file once the WAL holds
// `frames` of them. Passive checkpoints: they never block the writer or a
// reader, and with synchronous=FULL each syncs the WAL before it copies and
// the database file after, as SQLite's own would.
class SqliteCheckpointer
{
public:
    explicit SqliteCheckpointer(const QString &file, int frames = 1000);
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer &) = delete;
    SqliteCheckpointer &operator=(const SqliteCheckpointer &) = delete;

    // Hands the checkpoints of `writer`'s commits to this thread; `writer`
    // must be closed before this is destroyed.
    void watch(SqliteConnection &writer);
    // Checkpoints run so far (for tests).
    long long checkpoints() const;

private:
    void walGrown(int frames);
    void loop();

    SqliteConnection m_connection;
    int m_frames;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_due = false;
    bool m_stopping = false;
    long long m_checkpoints = 0;
    std::thread m_thread;
};

} // namespace server
