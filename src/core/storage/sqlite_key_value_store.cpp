#include "core/storage/sqlite_key_value_store.h"

#include "core/storage/local_store_failures.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <atomic>

namespace {

QString nextConnectionName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("orbalend.key-values.") + QString::number(++counter);
}

// A null QString binds as SQL NULL; the value column holds texts only.
QString storableText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

SqliteKeyValueStore::SqliteKeyValueStore(const QString &filePath)
    : m_filePath(filePath), m_connectionName(nextConnectionName())
{
    try {
        open();
    } catch (...) {
        close();
        throw;
    }
}

SqliteKeyValueStore::~SqliteKeyValueStore()
{
    close();
}

void SqliteKeyValueStore::open()
{
    const QFileInfo file(m_filePath);
    if (m_filePath.isEmpty() || file.isDir() || !QDir().mkpath(file.absolutePath()))
        throw localOpenFailure();

    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_database.setDatabaseName(file.absoluteFilePath());
    if (!m_database.open())
        throw localOpenFailure();

    // SQLite opens lazily: a file that is not a database (or is damaged in its
    // header) only shows it at the first statement, so these are the check.
    QSqlQuery query(m_database);
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")))
        throw localOpenFailure();
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS key_values ("
                                   "key TEXT PRIMARY KEY NOT NULL, "
                                   "value TEXT NOT NULL)")))
        throw localOpenFailure();
    if (!query.exec(QStringLiteral("SELECT count(*) FROM key_values")) || !query.next())
        throw localOpenFailure();
}

void SqliteKeyValueStore::close()
{
    if (m_database.isValid())
        m_database.close();
    m_database = QSqlDatabase();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

std::optional<QString> SqliteKeyValueStore::get(const QString &key) const
{
    QSqlQuery query(m_database);
    query.prepare(QStringLiteral("SELECT value FROM key_values WHERE key = ?"));
    query.addBindValue(storableText(key));
    if (!query.exec())
        throw localReadFailure();
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

void SqliteKeyValueStore::put(const QString &key, const QString &value)
{
    QSqlQuery query(m_database);
    query.prepare(QStringLiteral("INSERT INTO key_values (key, value) VALUES (?, ?) "
                                 "ON CONFLICT (key) DO UPDATE SET value = excluded.value"));
    query.addBindValue(storableText(key));
    query.addBindValue(storableText(value));
    if (!query.exec())
        throw localSaveFailure();
}

void SqliteKeyValueStore::remove(const QString &key)
{
    QSqlQuery query(m_database);
    query.prepare(QStringLiteral("DELETE FROM key_values WHERE key = ?"));
    query.addBindValue(storableText(key));
    if (!query.exec())
        throw localRemoveFailure();
}

QStringList SqliteKeyValueStore::keysWithPrefix(const QString &prefix) const
{
    // No LIKE: "%" and "_" in a prefix are ordinary characters. Keys sharing a
    // prefix form one run in the index's byte order, starting at the prefix.
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT key FROM key_values WHERE key >= ? ORDER BY key"));
    query.addBindValue(storableText(prefix));
    if (!query.exec())
        throw localReadFailure();
    QStringList keys;
    while (query.next()) {
        const QString key = query.value(0).toString();
        if (!key.startsWith(prefix))
            break;
        keys << key;
    }
    if (query.lastError().isValid())
        throw localReadFailure();
    // Byte order of UTF-8 and the order of our texts differ above U+FFFF;
    // callers get the same order from every store.
    std::sort(keys.begin(), keys.end());
    return keys;
}
