#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One result row as the database gave it: integers stay 64-bit, texts stay
// UTF-8 until someone asks for a QString. Columns are read by position
// (fast) or by name through the statement's column table, which every row
// of one statement shares.
namespace server {

struct SqlValue
{
    enum class Kind { Null, Integer, Real, Text, Bytes };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;   // UTF-8 text or raw bytes
};

// The column names of one prepared statement.
class SqlColumns
{
public:
    explicit SqlColumns(std::vector<QString> names) : m_names(std::move(names)) {}
    int count() const { return int(m_names.size()); }
    const QString &name(int index) const { return m_names[std::size_t(index)]; }
    // -1 when the statement has no such column; exact spelling first, then
    // regardless of case (PostgreSQL folds unquoted names to lower case).
    int indexOf(const QString &name) const;

private:
    std::vector<QString> m_names;
};

class SqlRow
{
public:
    SqlRow(std::shared_ptr<const SqlColumns> columns, std::vector<SqlValue> values)
        : m_columns(std::move(columns)), m_values(std::move(values)) {}

    // By name.
    QVariant value(const QString &column) const { return value(indexOf(column)); }
    bool isNull(const QString &column) const { return isNull(indexOf(column)); }
    QString text(const QString &column) const { return text(indexOf(column)); }   // "" for NULL
    std::optional<QString> optionalText(const QString &column) const { return optionalText(indexOf(column)); }
    qint64 whole(const QString &column) const { return whole(indexOf(column)); }   // 0 for NULL
    std::optional<qint64> optionalWhole(const QString &column) const { return optionalWhole(indexOf(column)); }
    bool flag(const QString &column) const { return flag(indexOf(column)); }   // 0/1, t/f and booleans alike

    // By position (0 = first selected column); a position out of range reads as NULL.
    QVariant value(int column) const;
    bool isNull(int column) const;
    QString text(int column) const;
    std::optional<QString> optionalText(int column) const;
    qint64 whole(int column) const;
    std::optional<qint64> optionalWhole(int column) const;
    bool flag(int column) const;
    // The stored UTF-8 text ("" for NULL), without a trip through UTF-16.
    std::string utf8(int column) const;
    // The stored bytes of a text or bytes column, null for every other kind.
    const QByteArray *storedBytes(int column) const;

    int count() const { return int(m_values.size()); }
    int indexOf(const QString &column) const { return m_columns ? m_columns->indexOf(column) : -1; }
    const QString &columnName(int column) const { return m_columns->name(column); }
    // Kept for callers written against the older record interface.
    const SqlRow &record() const { return *this; }

private:
    const SqlValue *at(int column) const;

    std::shared_ptr<const SqlColumns> m_columns;
    std::vector<SqlValue> m_values;
};

} // namespace server
