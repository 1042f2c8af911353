/*
 * Restores the look saved by an earlier session before a workspace is loaded. The cached text is
 * parsed, cut down to the keys of appearanceKeys and passed to publish, which derives the palette,
 * visuals, theme mode and locale and sets them on the shared brand notifiers. Missing or unusable
 * text ends the work early, and standard exceptions are logged rather than passed on.
 */
#include "app/bootstrap/cached_appearance.h"

#include "app/brand/brand_from_settings.h"
#include "app/brand/brand_notifiers.h"
#include "core/localization/status_labels.h"
#include "core/storage/key_value_store.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(appearanceLog, "orbalend.appearance")

namespace {

const QString cacheKey = QStringLiteral("appearance.cache.v1");

// What the running application shows of a settings map. Only the values that
// start-up needs; the settings screens publish the full map when a workspace
// loads them.
void publish(const Json &settings)
{
    // The notifiers are shared by the application, so setting a value here reaches whatever
    // observes them. The branding notifier receives the map itself; the palette, visuals and theme
    // mode are derived from the same map, which keeps them consistent with each other.
    BrandNotifiers &brand = brandNotifiers();
    brand.institutionBranding.setValue(settings);
    brand.brandPalette.setValue(brandPaletteFromSettings(settings));
    brand.brandVisuals.setValue(brandVisualsFromSettings(settings));
    brand.themeMode.setValue(themeModeFromSettings(settings));
    // Without a cached currency the built-in one stays.
    if (settings.contains("currency"))
        brand.currencyCode.setValue(settingText(settings, "currency"));
    // Unlike the currency, the locale is set even when the map has no language;
    // localeCodeFromSettings decides the value in that case. The status labels then take their
    // language from the notifier, so the two agree.
    brand.localeCode.setValue(localeCodeFromSettings(settings));
    statusLanguageCode().setValue(brand.localeCode.value());
}

} // namespace

const QStringList &appearanceKeys()
{
    // Built once on first use and kept until the program ends, so the returned reference stays
    // valid. The list also acts as a filter: a setting that start-up must show has to be named
    // here, or it is dropped before publish sees it.
    static const QStringList keys{
        QStringLiteral("theme"), QStringLiteral("palette"), QStringLiteral("primaryColor"),
        QStringLiteral("secondaryColor"), QStringLiteral("accentColor"), QStringLiteral("fontFamily"),
        QStringLiteral("fontScale"), QStringLiteral("density"), QStringLiteral("headers"),
        QStringLiteral("stripedTables"), QStringLiteral("dashboard"), QStringLiteral("rememberCategory"),
        QStringLiteral("sidebarStyle"), QStringLiteral("sidebarColor"), QStringLiteral("sidebarGradient"),
        QStringLiteral("sidebarGradientStartColor"), QStringLiteral("sidebarGradientEndColor"),
        QStringLiteral("sidebarGradientDirection"), QStringLiteral("sidebarIntensity"), QStringLiteral("sidebar"),
        QStringLiteral("navigation"), QStringLiteral("sidebarIconStyle"), QStringLiteral("sidebarBold"),
        QStringLiteral("sidebarTextSize"), QStringLiteral("sidebarIconSize"), QStringLiteral("sidebarIconColor"),
        QStringLiteral("sidebarIconColors"), QStringLiteral("tradeName"), QStringLiteral("legalName"),
        QStringLiteral("institutionBio"), QStringLiteral("watermarkPages"), QStringLiteral("watermarkOpacity"),
        QStringLiteral("watermarkSize"), QStringLiteral("currency"), QStringLiteral("language"),
        QStringLiteral("assets"),
    };
    return keys;
}

void applyCachedAppearance(KeyValueStore &preferences)
{
    try {
        const std::optional<QString> text = preferences.get(cacheKey);
        if (!text)
            return;
        // The last argument turns parse exceptions off: broken text comes back as a discarded
        // value, which the next check catches along with arrays, numbers and other non-objects.
        const Json cached = Json::parse(text->toStdString(), nullptr, false);
        if (cached.is_discarded() || !cached.is_object())
            return;
        Json settings = Json::object();
        // Copies only the listed keys that are present. Absent ones stay absent rather than
        // becoming null, which the contains test for the currency in publish relies on.
        for (const QString &key : appearanceKeys()) {
            const auto found = cached.find(key.toStdString());
            if (found != cached.end())
                settings[key.toStdString()] = *found;
        }
        publish(settings);
    } catch (const std::exception &failure) {
        // A convenience only: the built-in look serves until the workspace
        // publishes the institution's settings.
        qCWarning(appearanceLog) << "The cached appearance could not be applied:" << failure.what();
    }
}
