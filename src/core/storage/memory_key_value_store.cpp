/*
 * Keeps the entries in a sorted map. A refused write or removal throws the shared local store
 * error before the map is touched, so the old value stays.
 */
#include "core/storage/memory_key_value_store.h"

#include "core/storage/local_store_failures.h"

std::optional<QString> MemoryKeyValueStore::get(const QString &key) const
{
    const auto found = m_entries.constFind(key);
    if (found == m_entries.cend())
        return std::nullopt;
    return *found;
}

void MemoryKeyValueStore::put(const QString &key, const QString &value)
{
    // Counted before the refusal check, so putCount() includes the attempts that threw.
    ++m_putCount;
    if (m_writesFail)
        throw localSaveFailure();
    m_entries.insert(key, value);
}

void MemoryKeyValueStore::remove(const QString &key)
{
    ++m_removeCount;
    if (m_removalsFail)
        throw localRemoveFailure();
    // An absent key is simply ignored by QMap, yet the attempt has been counted.
    m_entries.remove(key);
}

QStringList MemoryKeyValueStore::keysWithPrefix(const QString &prefix) const
{
    QStringList keys;
    // Keys sort in text order, so the matches form one run from the prefix on.
    for (auto it = m_entries.lowerBound(prefix); it != m_entries.cend() && it.key().startsWith(prefix); ++it)
        keys << it.key();
    return keys;
}
