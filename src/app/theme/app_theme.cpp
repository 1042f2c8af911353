/*
 * Assembles one brightness's look by asking a single ThemeBuilder for its parts, so that tokens,
 * scheme, text, palette and style sheet rest on the same inputs. appTheme is the shortcut that
 * takes the visuals from the shared brandNotifiers() and passes them to buildAppTheme.
 */
#include "app/theme/app_theme.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/motion.h"
#include "app/theme/theme_builder.h"
#include "app/theme/theme_palette.h"
#include "app/theme/theme_style_sheet.h"

AppTheme buildAppTheme(bool dark, const BrandPalette &palette, const BrandVisuals &visuals)
{
    const ThemeBuilder builder(dark, palette, visuals);
    AppTheme theme;
    theme.dark = dark;
    theme.tokens = builder.tokens();
    theme.scheme = builder.scheme();
    theme.text = builder.textTheme();
    theme.density = builder.density();
    theme.fontFamily = builder.fontFamily();
    theme.fluent = FluentThemeData{dark, builder.fontFamily(), accentSwatch(palette.primary),
                                   motion::expansion, standardEasing()};
    theme.palette = themePalette(builder);
    theme.styleSheet = themeStyleSheet(builder);
    // Must come after theme.text is assigned; earlier it would take the font of a
    // default-constructed TextTheme.
    theme.font = theme.text.bodyMedium.font();
    return theme;
}

AppTheme appTheme(bool dark, const BrandPalette &palette)
{
    return buildAppTheme(dark, palette, brandNotifiers().brandVisuals.value());
}
