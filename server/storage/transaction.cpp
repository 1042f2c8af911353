#include "server/storage/transaction.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace server {

namespace {

bool isUniqueViolation(const QSqlError &error, SqlDialect dialect)
{
    const QString code = error.nativeErrorCode();
    if (dialect == SqlDialect::Postgres)
        return code == u"23505";
    // SQLITE_CONSTRAINT_UNIQUE (2067), SQLITE_CONSTRAINT_PRIMARYKEY (1555),
    // or the primary code when the driver gives only that.
    return code == u"2067" || code == u"1555"
        || (code == u"19" && error.databaseText().contains(u"UNIQUE", Qt::CaseInsensitive));
}

[[noreturn]] void fail(const QSqlError &error, const QString &sql, SqlDialect dialect)
{
    const std::string text = QString(error.text() + u" [" + error.nativeErrorCode() + u"] in: " + sql.simplified()).toStdString();
    if (isUniqueViolation(error, dialect))
        throw UniqueViolation(text);
    throw StorageError(text);
}

QSqlQuery run(const QString &connectionName, const QString &sql, const SqlParams &params, SqlDialect dialect)
{
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    query.setForwardOnly(true);
    // PostgreSQL prepares no DDL: statements without values run as they are.
    if (params.empty()) {
        if (!query.exec(sql))
            fail(query.lastError(), sql, dialect);
        return query;
    }
    if (!query.prepare(sql))
        fail(query.lastError(), sql, dialect);
    for (const QVariant &value : params)
        query.addBindValue(value);
    if (!query.exec())
        fail(query.lastError(), sql, dialect);
    return query;
}

} // namespace

QVariant SqlRow::value(const QString &column) const
{
    return m_record.value(column);
}

bool SqlRow::isNull(const QString &column) const
{
    return m_record.isNull(column);
}

QString SqlRow::text(const QString &column) const
{
    return isNull(column) ? QString() : value(column).toString();
}

std::optional<QString> SqlRow::optionalText(const QString &column) const
{
    if (isNull(column))
        return std::nullopt;
    return value(column).toString();
}

qint64 SqlRow::whole(const QString &column) const
{
    return isNull(column) ? 0 : value(column).toLongLong();
}

std::optional<qint64> SqlRow::optionalWhole(const QString &column) const
{
    if (isNull(column))
        return std::nullopt;
    return value(column).toLongLong();
}

bool SqlRow::flag(const QString &column) const
{
    if (isNull(column))
        return false;
    const QVariant stored = value(column);
    if (stored.typeId() == QMetaType::QString) {
        const QString text = stored.toString();
        return text == u"1" || text == u"t" || text == u"true";
    }
    return stored.toBool();
}

Transaction::Transaction(const QString &connectionName, SqlDialect dialect)
    : m_connectionName(connectionName)
    , m_dialect(dialect)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.transaction())
        fail(db.lastError(), QStringLiteral("BEGIN"), m_dialect);
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open)
        rollback();
}

bool Transaction::isPostgres() const
{
    return m_dialect == SqlDialect::Postgres;
}

qint64 Transaction::exec(const QString &sql, const SqlParams &params)
{
    QSqlQuery query = run(m_connectionName, sql, params, m_dialect);
    return query.numRowsAffected();
}

std::optional<SqlRow> Transaction::one(const QString &sql, const SqlParams &params)
{
    QSqlQuery query = run(m_connectionName, sql, params, m_dialect);
    if (!query.next())
        return std::nullopt;
    return SqlRow(query.record());
}

std::vector<SqlRow> Transaction::all(const QString &sql, const SqlParams &params)
{
    QSqlQuery query = run(m_connectionName, sql, params, m_dialect);
    std::vector<SqlRow> rows;
    while (query.next())
        rows.emplace_back(query.record());
    return rows;
}

void Transaction::commit()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    m_open = false;
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        fail(error, QStringLiteral("COMMIT"), m_dialect);
    }
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    QSqlDatabase::database(m_connectionName, false).rollback();
}

} // namespace server
