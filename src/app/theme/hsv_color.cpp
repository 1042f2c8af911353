/*
 * Converts between QColor and separate hue, saturation and value numbers, and turns positions on a
 * picker's square and hue bar into those numbers. Positions beyond the edges count as the nearest
 * edge.
 */
#include "app/theme/hsv_color.h"

#include <algorithm>

HsvColor HsvColor::fromColor(const QColor &color)
{
    const QColor hsv = color.toHsv();
    const double hue = hsv.hsvHueF() < 0 ? 0.0 : hsv.hsvHueF() * 360.0;   // greys report no hue
    return HsvColor{hue, hsv.hsvSaturationF(), hsv.valueF(), hsv.alphaF()};
}

QColor HsvColor::toColor() const
{
    const double h = std::clamp(hue, 0.0, 360.0) / 360.0;
    // Hue 360 is the same red as 0 and is folded to it here only; the struct keeps 360, so the two
    // ends of the hue bar stay distinct.
    const QColor exact = QColor::fromHsvF(float(h >= 1.0 ? 0.0 : h), float(std::clamp(saturation, 0.0, 1.0)),
                                          float(std::clamp(value, 0.0, 1.0)), float(std::clamp(alpha, 0.0, 1.0)));
    // 8-bit channels, as every colour of the settings is stored.
    return QColor::fromRgba(exact.rgba());
}

HsvColor HsvColor::withHue(double newHue) const
{
    HsvColor result = *this;
    result.hue = std::clamp(newHue, 0.0, 360.0);
    return result;
}

HsvColor HsvColor::withSaturationValue(double newSaturation, double newValue) const
{
    HsvColor result = *this;
    result.saturation = std::clamp(newSaturation, 0.0, 1.0);
    result.value = std::clamp(newValue, 0.0, 1.0);
    return result;
}

HsvColor saturationValueAt(const HsvColor &current, double x, double y, double width, double height)
{
    if (width <= 0 || height <= 0)
        return current;
    // y grows downwards, so the top edge has value 1: the point (50, 25) in a 200×100 area gives
    // saturation 0.25 and value 0.75.
    return current.withSaturationValue(x / width, 1.0 - y / height);
}

double hueAt(double x, double width)
{
    if (width <= 0)
        return 0;
    return std::clamp(x / width, 0.0, 1.0) * 360.0;
}
