#pragma once

#include "app/theme/icon_glyph.h"

#include <QColor>
#include <QIcon>
#include <QPalette>

// The icons of the transfer and preview panels, from the bundled icon font.
namespace transfer_icons {

inline constexpr IconGlyph save = fluentRegular(0xF680);
inline constexpr IconGlyph download = fluentRegular(0xF151);
inline constexpr IconGlyph upload = fluentRegular(0xF1A5);
inline constexpr IconGlyph document = fluentRegular(0xF379);
inline constexpr IconGlyph photo = fluentRegular(0xF489);
inline constexpr IconGlyph edit = fluentRegular(0xF3DE);
inline constexpr IconGlyph remove = fluentRegular(0xF34D);
inline constexpr IconGlyph history = fluentRegular(0xF47F);
inline constexpr IconGlyph mail = fluentRegular(0xF507);

// `glyph` in the application palette's `role` colour.
QIcon icon(const IconGlyph &glyph, QPalette::ColorRole role = QPalette::ButtonText);

} // namespace transfer_icons
