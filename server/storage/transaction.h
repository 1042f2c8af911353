#pragma once

#include "server/storage/sql_dialect.h"

#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// One open database transaction (see database.h for how one is obtained).
// Statements use "?" placeholders bound in order; no text from a request is
// ever spliced into SQL (identifiers come from whitelists in the code).
namespace server {

using SqlParams = std::vector<QVariant>;

// A failure of the database itself: logged, answered 500. Its text may hold
// SQL and never reaches the client.
class StorageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A UNIQUE or PRIMARY KEY constraint refused the statement (someone else
// wrote the same key first).
class UniqueViolation : public StorageError
{
public:
    using StorageError::StorageError;
};

// One result row, read by column name.
class SqlRow
{
public:
    explicit SqlRow(QSqlRecord record) : m_record(std::move(record)) {}

    QVariant value(const QString &column) const;
    bool isNull(const QString &column) const;
    QString text(const QString &column) const;             // "" for NULL
    std::optional<QString> optionalText(const QString &column) const;
    qint64 whole(const QString &column) const;             // 0 for NULL
    std::optional<qint64> optionalWhole(const QString &column) const;
    bool flag(const QString &column) const;                // SQLite 0/1 and PostgreSQL booleans alike
    const QSqlRecord &record() const { return m_record; }

private:
    QSqlRecord m_record;
};

class Transaction
{
public:
    Transaction(const QString &connectionName, SqlDialect dialect);
    ~Transaction();   // rolls back unless committed
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    SqlDialect dialect() const { return m_dialect; }
    bool isPostgres() const;

    // Runs one statement; answers the number of rows it changed.
    qint64 exec(const QString &sql, const SqlParams &params = {});
    std::optional<SqlRow> one(const QString &sql, const SqlParams &params = {});
    std::vector<SqlRow> all(const QString &sql, const SqlParams &params = {});

    void commit();
    void rollback();

private:
    QString m_connectionName;
    SqlDialect m_dialect;
    bool m_open = false;
};

} // namespace server
