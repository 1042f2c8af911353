#pragma once

#include "core/storage/key_value_store.h"

#include <QMap>

// A KeyValueStore held in memory, for tests of the code above the store. It
// can be told to refuse writes or removals, the way a full disk or a locked
// file would, so that callers' failure paths can be exercised.
class MemoryKeyValueStore : public KeyValueStore
{
public:
    MemoryKeyValueStore() = default;
    explicit MemoryKeyValueStore(QMap<QString, QString> entries) : m_entries(std::move(entries)) {}

    std::optional<QString> get(const QString &key) const override;
    void put(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    QStringList keysWithPrefix(const QString &prefix) const override;

    // While on, every put raises the save failure and stores nothing.
    void setWritesFail(bool fail) { m_writesFail = fail; }
    // While on, every remove raises the removal failure and removes nothing.
    void setRemovalsFail(bool fail) { m_removalsFail = fail; }

    const QMap<QString, QString> &entries() const { return m_entries; }
    int putCount() const { return m_putCount; }
    int removeCount() const { return m_removeCount; }

private:
    QMap<QString, QString> m_entries;
    bool m_writesFail = false;
    bool m_removalsFail = false;
    int m_putCount = 0;
    int m_removeCount = 0;
};
