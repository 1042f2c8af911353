/*
 * Reads typed values out of one result row, whatever kind the database delivered. The readers go
 * through at(), which answers null both for SQL NULL and for a column out of range, so the -1 of a
 * failed indexOf() reads as NULL. Each then converts by the value's kind, and the optional
 * variants keep NULL apart from 0 or an empty text.
 */
#include "server/storage/sql_row.h"

namespace server {

int SqlColumns::indexOf(const QString &name) const
{
    // An exact match anywhere wins over one that differs in case: among "ID" and "id", looking up
    // "id" gives 1, not 0.
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i] == name)
            return int(i);
    }
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// The pointer leads into this row and is valid only as long as the row is.
const SqlValue *SqlRow::at(int column) const
{
    if (column < 0 || std::size_t(column) >= m_values.size())
        return nullptr;
    const SqlValue &found = m_values[std::size_t(column)];
    return found.kind == SqlValue::Kind::Null ? nullptr : &found;
}

QVariant SqlRow::value(int column) const
{
    const SqlValue *found = at(column);
    if (!found)
        return {};
    switch (found->kind) {
    case SqlValue::Kind::Integer: return QVariant(found->integer);
    case SqlValue::Kind::Real: return QVariant(found->real);
    case SqlValue::Kind::Text: return QVariant(QString::fromUtf8(found->bytes));
    case SqlValue::Kind::Bytes: return QVariant(found->bytes);
    case SqlValue::Kind::Null: break;
    }
    return {};
}

bool SqlRow::isNull(int column) const
{
    return at(column) == nullptr;
}

QString SqlRow::text(int column) const
{
    const SqlValue *found = at(column);
    if (!found)
        return {};
    switch (found->kind) {
    case SqlValue::Kind::Integer: return QString::number(found->integer);
    case SqlValue::Kind::Real: return QString::number(found->real, 'g', 17);
    default: return QString::fromUtf8(found->bytes);
    }
}

std::optional<QString> SqlRow::optionalText(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

qint64 SqlRow::whole(int column) const
{
    const SqlValue *found = at(column);
    if (!found)
        return 0;
    switch (found->kind) {
    case SqlValue::Kind::Integer: return found->integer;
    // The cast drops the fraction: 2.9 gives 2.
    case SqlValue::Kind::Real: return qint64(found->real);
    // Text that is not a whole number gives 0, and that includes "12.50".
    default: return found->bytes.toLongLong();
    }
}

std::optional<qint64> SqlRow::optionalWhole(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return whole(column);
}

bool SqlRow::flag(int column) const
{
    const SqlValue *found = at(column);
    if (!found)
        return false;
    switch (found->kind) {
    case SqlValue::Kind::Integer: return found->integer != 0;
    case SqlValue::Kind::Real: return found->real != 0;
    // The comparison is exact, so "TRUE" or "yes" counts as false.
    default: return found->bytes == "1" || found->bytes == "t" || found->bytes == "true";
    }
}

const QByteArray *SqlRow::storedBytes(int column) const
{
    const SqlValue *found = at(column);
    // Numbers are not held as bytes, so they answer null here just as NULL does; utf8() converts
    // them instead.
    if (!found || (found->kind != SqlValue::Kind::Text && found->kind != SqlValue::Kind::Bytes))
        return nullptr;
    return &found->bytes;
}

std::string SqlRow::utf8(int column) const
{
    const SqlValue *found = at(column);
    if (!found)
        return {};
    switch (found->kind) {
    case SqlValue::Kind::Integer: return std::to_string(found->integer);
    case SqlValue::Kind::Real: return text(column).toStdString();
    default: return found->bytes.toStdString();
    }
}

} // namespace server
