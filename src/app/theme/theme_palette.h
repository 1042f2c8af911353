#pragma once

#include <QPalette>

class ThemeBuilder;

// The Qt palette of one brightness. Shared widgets that do not link the theme
// read their design roles from it:
//   primary Highlight, on-primary HighlightedText, surface Base,
//   surface-container-low AlternateBase, on-surface WindowText and Text,
//   on-surface-variant PlaceholderText, outline-variant Mid, outline Dark,
//   inverse surface ToolTipBase, on-inverse-surface ToolTipText,
//   page background Window, neutral control fill Button, brand text Link.
QPalette themePalette(const ThemeBuilder &builder);
