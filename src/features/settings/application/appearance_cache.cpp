/*
 * Carries the look from one run to the next as a single JSON text in the local store.
 * cacheAppearance() filters a settings map down to appearanceKeys(), and applyCachedAppearance()
 * lays the stored values over the defaults and publishes the result. Both go through the same key
 * list, so a stored key that is no longer listed is ignored.
 */
#include "features/settings/application/appearance_cache.h"

#include "features/settings/application/institution_branding.h"
#include "features/settings/application/settings_local_store.h"
#include "features/settings/domain/default_settings.h"
#include "features/settings/domain/settings_schema.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(appearanceCacheLog, "orbalend.appearance")

namespace {

// Names the stored record; under a new name, records already on devices would no longer be found.
const QString cacheKey = QStringLiteral("appearance.cache.v1");

} // namespace

const QStringList &appearanceKeys()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const QStringList keys = [] {
        QStringList result;
        if (const SettingsCategory *appearance = findSettingsCategory(QStringLiteral("appearance"))) {
            for (const SettingsSection &section : appearance->sections) {
                for (const SettingField &field : section.fields)
                    result << field.key;
            }
        }
        result << QStringLiteral("tradeName") << QStringLiteral("legalName") << QStringLiteral("institutionBio")
               << QStringLiteral("watermarkPages") << QStringLiteral("watermarkOpacity")
               << QStringLiteral("watermarkSize") << QStringLiteral("currency") << QStringLiteral("language")
               << QStringLiteral("assets");
        return result;
    }();
    return keys;
}

void cacheAppearance(SettingsLocalStore &store, const Json &settings)
{
    try {
        Json cached = Json::object();
        for (const QString &key : appearanceKeys()) {
            const std::string name = key.toStdString();
            const auto found = settings.find(name);
            // An absent key is left out, not stored as null, so that reading falls back to its
            // default.
            if (found != settings.end())
                cached[name] = *found;
        }
        store.write(cacheKey, QString::fromStdString(cached.dump()));
    } catch (const std::exception &failure) {
        // dump() throws on text that is not valid UTF-8, for example; the caller goes on without a
        // new cache.
        qCWarning(appearanceCacheLog) << "The appearance could not be cached:" << failure.what();
    }
}

void applyCachedAppearance(SettingsLocalStore &store)
{
    try {
        const std::optional<QString> text = store.read(cacheKey);
        if (!text)
            return;
        // The false turns parse exceptions off: broken text comes back as a discarded value,
        // tested next.
        const Json cached = Json::parse(text->toStdString(), nullptr, false);
        if (cached.is_discarded() || !cached.is_object())
            return;
        // Starting from the defaults publishes a full map even when the record holds only a few
        // keys.
        Json settings = defaultSettings();
        for (const QString &key : appearanceKeys()) {
            const std::string name = key.toStdString();
            const auto found = cached.find(name);
            if (found != cached.end())
                settings[name] = *found;
        }
        applyInstitutionSettings(settings);
    } catch (const std::exception &failure) {
        // The built-in look serves until the workspace publishes the
        // institution's settings.
        qCWarning(appearanceCacheLog) << "The cached appearance could not be applied:" << failure.what();
    }
}
