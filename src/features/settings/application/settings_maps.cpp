/*
 * Copies, completes and compares whole settings maps, keeping no state.
 */
#include "features/settings/application/settings_maps.h"

#include "features/settings/domain/default_settings.h"

Json copySettings(const Json &settings)
{
    // Json values own their members, so a copy shares nothing.
    return settings.is_object() ? settings : Json::object();
}

Json normalizeSettings(const Json &settings)
{
    Json normalized = defaultSettings();
    if (!settings.is_object())
        return normalized;
    for (const auto &item : settings.items()) {
        const auto found = normalized.find(item.key());
        // The value replaces the default whole; lists are not merged row by row.
        if (found != normalized.end())
            *found = item.value();
    }
    return normalized;
}

QStringList changedSettingKeys(const Json &next, const Json &previous)
{
    QStringList keys;
    for (const auto &item : next.items()) {
        const auto before = previous.find(item.key());
        // A temporary bound to a const reference lives as long as the reference.
        const Json &previousValue = before == previous.end() ? Json() : *before;
        // Texts tell 1 from 1.0, which == would treat as equal.
        if (item.value().dump() != previousValue.dump())
            keys << QString::fromStdString(item.key());
    }
    return keys;
}
