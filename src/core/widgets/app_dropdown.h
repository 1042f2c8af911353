#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QComboBox;

// The look every drop-down list of the application shares: its text, the
// colour and 12-pixel corners of its menu, and an up-down chevron of 16
// pixels. The style sheet draws the chevron and the menu for a combo box whose
// "dropdown" property is true; apply() sets it.
namespace app_dropdown {

inline constexpr int radius = 12;
inline constexpr int maxMenuHeight = 360;
inline constexpr int chevronSize = 16;

// The body font of `base` at 14 pixels (scaled with the base), regular
// weight, letter spacing -0.1.
QFont textFont(const QFont &base);
// On-surface.
QColor textColor(const QPalette &palette);
// #2C2C2E on a dark palette, white on a light one.
QColor menuColor(const QPalette &palette);

// Gives `combo` the shared font, colours, menu shape and menu height.
void apply(QComboBox *combo);

} // namespace app_dropdown
