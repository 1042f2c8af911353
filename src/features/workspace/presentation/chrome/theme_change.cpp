/*
 * Maps a theme mode to its settings text and carries a chosen mode through three steps in order:
 * the callback, the shared branding value, then the awaited save.
 */
#include "features/workspace/presentation/chrome/theme_change.h"

#include "app/brand/brand_notifiers.h"
#include "core/domain/json_reading.h"
#include "features/settings/application/settings_controller.h"

QString themeSettingText(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::dark:
        return QStringLiteral("Escuro");
    case ThemeMode::light:
        return QStringLiteral("Claro");
    case ThemeMode::system:
        break;
    }
    // Reached for the system mode, and also for a value outside the enumerators.
    return QStringLiteral("Sistema");
}

QCoro::Task<> changeTheme(ThemeMode mode, std::function<void(ThemeMode)> apply,
                          QPointer<InstitutionSettingsController> settings)
{
    if (apply)
        apply(mode);
    const QString text = themeSettingText(mode);
    Json branding = brandNotifiers().institutionBranding.value();
    // Keys can only be set on an object, so anything else is replaced by an empty one; an existing
    // object keeps its other keys.
    if (!branding.is_object())
        branding = Json::object();
    branding["theme"] = toJson(text);
    brandNotifiers().institutionBranding.setValue(std::move(branding));
    // Checked only now, so the two steps above take effect without a controller as well.
    if (!settings || settings->disposed())
        co_return;
    try {
        co_await settings->saveTheme(text);
    } catch (...) {
        // The theme is already switched; storing it is best effort.
    }
}
