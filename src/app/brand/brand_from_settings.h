#pragma once

#include "app/brand/brand_palette.h"
#include "app/brand/brand_visuals.h"
#include "app/brand/theme_mode.h"
#include "core/domain/json.h"

#include <QString>
#include <string_view>

// Pure readings of an institution settings map (the flat map of the settings
// schema, with its structured "assets") into the values that the brand
// notifiers carry. Odd values never fail: numbers that do not parse take their
// default, colours that do not parse their fallback, malformed pieces are
// skipped.

// The text form of a setting as the branding compares and shows it: a text as
// it is, a number in its usual decimal writing, and "null" for an absent key.
QString settingText(const Json &settings, std::string_view key);

// Primary from "primaryColor" (#007AFF) and secondary from "secondaryColor"
// (#1D1D1F).
BrandPalette brandPaletteFromSettings(const Json &settings);

BrandVisuals brandVisualsFromSettings(const Json &settings);

// Light for "Claro", dark for "Escuro", the system's choice for anything else.
ThemeMode themeModeFromSettings(const Json &settings);

// "en" for "English", "pt_PT" for "Português (Portugal)", "pt_MZ" otherwise.
QString localeCodeFromSettings(const Json &settings);
