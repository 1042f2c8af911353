#pragma once

#include <QString>
#include <optional>

// The device's store of the settings' local records (the appearance cache,
// the remembered category, the record of data operations), as texts by key.
class SettingsLocalStore
{
public:
    virtual ~SettingsLocalStore() = default;

    // The text stored under `key`, or none. Raises when the store cannot be read.
    virtual std::optional<QString> read(const QString &key) const = 0;
    // True when the store confirmed the write; never raises.
    virtual bool write(const QString &key, const QString &text) = 0;
};
