#pragma once

#include "app/theme/icon_glyph.h"

// The glyphs of the search pieces (Fluent System Icons, regular).
namespace search_icons {

inline IconGlyph search() { return fluentRegular(0xF690); }
inline IconGlyph areas() { return fluentRegular(0xF134); }
inline IconGlyph close() { return fluentRegular(0xF36A); }
inline IconGlyph chevron() { return fluentRegular(0xF2B1); }
inline IconGlyph error() { return fluentRegular(0xF3F2); }
inline IconGlyph info() { return fluentRegular(0xF4A4); }
inline IconGlyph enterKey() { return fluentRegular(0xE0C1); }

} // namespace search_icons
