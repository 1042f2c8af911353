/*
 * Passes each call on to the key-value store, replacing standard exceptions from saving and
 * removing with fixed failures. `read` and `keysWithPrefix` translate nothing, so what the store
 * throws there reaches the caller as it is.
 */
#include "core/api/device_operational_store.h"

#include "core/storage/key_value_store.h"
#include "core/storage/local_store_failures.h"

std::optional<QString> DeviceOperationalStore::read(const QString &key) const
{
    return m_store.get(key);
}

void DeviceOperationalStore::write(const QString &key, const QString &text)
{
    try {
        m_store.put(key, text);
    } catch (const std::exception &) {
        throw localSaveFailure();
    }
}

void DeviceOperationalStore::remove(const QString &key)
{
    try {
        m_store.remove(key);
    } catch (const std::exception &) {
        throw localRemoveFailure();
    }
}

QStringList DeviceOperationalStore::keysWithPrefix(const QString &prefix) const
{
    return m_store.keysWithPrefix(prefix);
}
