#pragma once

#include "app/theme/icon_glyph.h"

#include <optional>

// Icons that views name by a code point of the Windows design-system icon
// font. On Windows the font itself draws them; elsewhere, where it does not
// exist, each known code point maps to a regular Fluent System Icons glyph of
// the same meaning.

// The Fluent glyph that stands for `codePoint`, or none for a code point the
// table does not know.
std::optional<IconGlyph> fluentEquivalent(char32_t codePoint);

// The glyph to draw for `codePoint` on this platform. An unknown code point
// off Windows gives a neutral circle rather than an empty square.
IconGlyph designSystemIcon(char32_t codePoint);
