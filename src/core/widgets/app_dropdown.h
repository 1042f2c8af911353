#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QComboBox;

// The look every drop-down list of the application shares.
namespace app_dropdown {

inline constexpr int radius = 12;
inline constexpr int maxMenuHeight = 360;

// The body font of `base` at 14 pixels, regular weight, letter spacing -0.1.
QFont textFont(const QFont &base);
// On-surface.
QColor textColor(const QPalette &palette);
// #2C2C2E on a dark palette, white on a light one.
QColor menuColor(const QPalette &palette);

// Gives `combo` the shared font, colours and menu height.
void apply(QComboBox *combo);

} // namespace app_dropdown
