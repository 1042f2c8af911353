#pragma once

#include "server/storage/sql_connection.h"

#include <QHash>
#include <memory>
#include <string>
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

private:
    struct Statement;
    Statement &prepare(const QString &sql);
    [[noreturn]] void fail(const QString &sql) const;
    [[noreturn]] void failCommand(const char *sql) const;

    sqlite3 *m_db = nullptr;
    QHash<QString, std::shared_ptr<Statement>> m_statements;
    std::unordered_map<std::string, std::unique_ptr<Statement>> m_commands;
};

} // namespace server
