#pragma once

#include "features/settings/application/settings_local_store.h"

class KeyValueStore;

// The settings' local records in the device's preferences, the store the
// application core keeps its own records in.
class PreferencesSettingsStore final : public SettingsLocalStore
{
public:
    // `preferences` is not owned and must outlive this store.
    explicit PreferencesSettingsStore(KeyValueStore &preferences) : m_preferences(preferences) {}

    std::optional<QString> read(const QString &key) const override;
    bool write(const QString &key, const QString &text) override;

private:
    KeyValueStore &m_preferences;
};
