#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The device's local store of texts by key: preferences, pending writes, read
// copies, the appearance cache and the settings copy. One SQLite file in the
// application data folder in the product; an in-memory store in tests.
//
// A failed write raises StateError("Não foi possível guardar os dados locais.");
// a failed removal raises StateError("Não foi possível limpar os dados locais.").
// Removing a key that is not there is no failure.
class KeyValueStore
{
public:
    virtual ~KeyValueStore() = default;

    virtual std::optional<QString> get(const QString &key) const = 0;
    virtual void put(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;
    // Every stored key that begins with `prefix`, in key order.
    virtual QStringList keysWithPrefix(const QString &prefix) const = 0;
};
