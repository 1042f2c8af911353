#pragma once

#include "app/brand/brand_palette.h"
#include "app/brand/brand_visuals.h"
#include "app/theme/color_scheme.h"
#include "app/theme/fluent_theme.h"
#include "app/theme/text_style.h"
#include "app/theme/theme_tokens.h"
#include "app/theme/visual_density.h"

#include <QFont>
#include <QPalette>
#include <QString>

// The complete look of one brightness: the tokens and roles that painters
// read, and the palette, style sheet and font that Qt applies.
struct AppTheme
{
    bool dark = false;
    ThemeTokens tokens;
    ColorScheme scheme;
    TextTheme text;
    VisualDensity density;
    QString fontFamily;
    FluentThemeData fluent;
    QPalette palette;
    QString styleSheet;
    // The application font: body medium.
    QFont font;
};

// The theme of one brightness for a palette and appearance settings.
AppTheme buildAppTheme(bool dark, const BrandPalette &palette, const BrandVisuals &visuals);

// The theme for the current appearance settings (read now: rebuild when they
// change) and `palette`, by default the initial brand palette.
AppTheme appTheme(bool dark, const BrandPalette &palette = BrandPalette{});
