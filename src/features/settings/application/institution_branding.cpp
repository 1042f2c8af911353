/*
 * Fans one settings map out to the notifiers the interface listens to, and hands the last
 * published map back on request.
 */
#include "features/settings/application/institution_branding.h"

#include "app/brand/brand_from_settings.h"
#include "app/brand/brand_notifiers.h"
#include "core/localization/status_labels.h"

void applyInstitutionSettings(const Json &settings)
{
    BrandNotifiers &brand = brandNotifiers();
    // Must run before the new map is published: afterwards both sides would be equal and the theme
    // mode would never follow the settings.
    const bool themeChanged = settingText(brand.institutionBranding.value(), "theme") != settingText(settings, "theme");
    brand.institutionBranding.setValue(settings);
    brand.brandPalette.setValue(brandPaletteFromSettings(settings));
    brand.brandVisuals.setValue(brandVisualsFromSettings(settings));
    if (themeChanged)
        brand.themeMode.setValue(themeModeFromSettings(settings));
    brand.currencyCode.setValue(settingText(settings, "currency"));
    brand.localeCode.setValue(localeCodeFromSettings(settings));
    statusLanguageCode().setValue(brand.localeCode.value());
}

const Json &appliedInstitutionSettings()
{
    return brandNotifiers().institutionBranding.value();
}
