#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class KeyValueStore;

// The application's local texts by key (pending writes, read copies), over the
// device's key-value store. Every failure to save or remove is reported in the
// same staff words, whatever the store underneath raised.
class DeviceOperationalStore
{
public:
    // `store` is not owned and must outlive this object.
    explicit DeviceOperationalStore(KeyValueStore &store) : m_store(store) {}

    std::optional<QString> read(const QString &key) const;
    // StateError "Não foi possível guardar os dados locais." when not saved.
    void write(const QString &key, const QString &text);
    // StateError "Não foi possível limpar os dados locais." when not removed;
    // a missing key is no failure.
    void remove(const QString &key);
    // Every stored key that begins with `prefix`, in key order.
    QStringList keysWithPrefix(const QString &prefix) const;

private:
    KeyValueStore &m_store;
};
