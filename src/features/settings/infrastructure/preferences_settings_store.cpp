#include "features/settings/infrastructure/preferences_settings_store.h"

#include "core/storage/key_value_store.h"

#include <exception>

std::optional<QString> PreferencesSettingsStore::read(const QString &key) const
{
    return m_preferences.get(key);
}

bool PreferencesSettingsStore::write(const QString &key, const QString &text)
{
    try {
        m_preferences.put(key, text);
        return true;
    } catch (const std::exception &) {
        // A full disk or a locked file: the caller decides what an
        // unconfirmed write means for it.
        return false;
    }
}
