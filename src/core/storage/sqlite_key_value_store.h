#pragma once

#include "core/storage/key_value_store.h"

#include <QSqlDatabase>

// The device's preferences in one SQLite file: a single table of key and value
// texts, written in WAL mode so that a crash mid-write leaves the previous
// value readable. Each store has its own uniquely named connection, so several
// stores (or several files) can be open at once; like every Qt SQL connection
// it must be used from the thread that created it.
//
// The constructor opens (and creates, with its folder) the file; a file that
// cannot be opened or is not a database raises
// StateError("Não foi possível abrir os dados locais."). A failed read raises
// StateError("Não foi possível ler os dados locais.").
class SqliteKeyValueStore : public KeyValueStore
{
public:
    explicit SqliteKeyValueStore(const QString &filePath);
    ~SqliteKeyValueStore() override;

    SqliteKeyValueStore(const SqliteKeyValueStore &) = delete;
    SqliteKeyValueStore &operator=(const SqliteKeyValueStore &) = delete;

    std::optional<QString> get(const QString &key) const override;
    void put(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    QStringList keysWithPrefix(const QString &prefix) const override;

    QString filePath() const { return m_filePath; }

private:
    void open();
    void close();

    QString m_filePath;
    QString m_connectionName;
    QSqlDatabase m_database;
};
