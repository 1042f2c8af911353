#pragma once

#include <QColor>

// A colour as hue (0..360), saturation, value and alpha (each 0..1), kept as
// separate numbers so that a grey keeps the hue it was given.
struct HsvColor
{
    double hue = 0;
    double saturation = 0;
    double value = 0;
    double alpha = 1;

    static HsvColor fromColor(const QColor &color);
    QColor toColor() const;

    HsvColor withHue(double newHue) const;
    HsvColor withSaturationValue(double newSaturation, double newValue) const;

    friend bool operator==(const HsvColor &, const HsvColor &) = default;
};

// The saturation and value under a point of a saturation-value square of
// `size`: saturation x / width, value 1 − y / height, each within 0..1.
HsvColor saturationValueAt(const HsvColor &current, double x, double y, double width, double height);

// The hue under x on a hue bar `width` wide: x / width (within 0..1) × 360.
double hueAt(double x, double width);
