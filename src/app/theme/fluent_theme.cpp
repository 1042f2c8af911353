/*
 * Derives the accent shades from a brand colour and assembles the secondary theme around them. The
 * colour comes from the caller but the font family from the shared brand notifiers, so a theme
 * already built keeps its old family when the brand changes.
 */
#include "app/theme/fluent_theme.h"

#include "app/brand/brand_color.h"
#include "app/brand/brand_notifiers.h"
#include "app/theme/motion.h"

namespace {

QColor withLightness(const QColor &color, double lightness)
{
    const QColor hsl = color.toHsl();
    const float hue = hsl.hslHueF() < 0 ? 0.0f : hsl.hslHueF();   // greys have no hue
    // Alpha carries over to the shade. The conversion back to RGB matters for comparisons, since
    // QColor equality also compares the colour model.
    return QColor::fromHslF(hue, hsl.hslSaturationF(), float(qBound(0.08, lightness, 0.92)), hsl.alphaF())
        .toRgb();
}

} // namespace

AccentSwatch accentSwatch(const QColor &primary)
{
    return AccentSwatch{
        withLightness(primary, 0.18), withLightness(primary, 0.28), withLightness(primary, 0.38),
        primary,
        withLightness(primary, 0.62), withLightness(primary, 0.72), withLightness(primary, 0.82),
    };
}

FluentThemeData fluentTheme(bool dark, const QColor &primary)
{
    FluentThemeData data;
    data.dark = dark;
    data.fontFamily = resolveFontFamily(brandNotifiers().brandVisuals.value().fontFamily);
    data.accent = accentSwatch(primary);
    data.animationDuration = motion::expansion;
    data.animationCurve = standardEasing();
    return data;
}
