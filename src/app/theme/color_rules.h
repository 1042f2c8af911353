#pragma once

#include <QColor>
#include <QString>

// The few colour rules the design is written in. Channels are 8-bit: every
// result is rounded to the nearest step, so that a rule gives the same colour
// in a painter, in a palette and in the style sheet.

// `color` with its alpha set to `percent` % of opaque, the colour channels kept.
QColor atPercent(QColor color, double percent);

// The channel-wise mix (1 - t)·a + t·b, alpha included.
QColor lerpColor(const QColor &a, const QColor &b, double t);

// Relative luminance after WCAG 2.0 (0 for black, 1 for white).
double relativeLuminance(const QColor &color);

// Black when the relative luminance of `background` is above 0.5, else white:
// the text colour that reads on it.
QColor blackOrWhiteOn(const QColor &background);

// "#RRGGBB" when opaque, "#AARRGGBB" otherwise, upper case.
QString colorHexText(const QColor &color);

// The colour as a style-sheet value: "rgba(r, g, b, a)" with alpha 0..255.
QString styleSheetColor(const QColor &color);
