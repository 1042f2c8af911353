/*
 * Colour arithmetic without stored state. Mixing and alpha changes pass through channel(), which
 * rounds and then limits to 0..255, so percentages or mix factors out of range saturate instead of
 * giving invalid colours.
 */
#include "app/theme/color_rules.h"

#include <QtMath>
#include <cmath>

namespace {

int channel(double value)
{
    return qBound(0, int(std::lround(value)), 255);
}

double linearChannel(int value)
{
    const double c = value / 255.0;
    // The sRGB curve is linear near black and a power above it; luminance weights need these
    // linear values.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

QColor atPercent(QColor color, double percent)
{
    // For example, 3.5 % gives 8.925, stored as alpha 9.
    color.setAlpha(channel(255.0 * percent / 100.0));
    return color;
}

QColor lerpColor(const QColor &a, const QColor &b, double t)
{
    const auto mix = [t](int from, int to) { return channel(from + (to - from) * t); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                  mix(a.alpha(), b.alpha()));
}

double relativeLuminance(const QColor &color)
{
    return 0.2126 * linearChannel(color.red()) + 0.7152 * linearChannel(color.green())
           + 0.0722 * linearChannel(color.blue());
}

QColor blackOrWhiteOn(const QColor &background)
{
    // Luminance is not lightness: mid-grey 128 has about 0.22 and so gets white text.
    return relativeLuminance(background) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

QString colorHexText(const QColor &color)
{
    const QString rgb = color.name(QColor::HexRgb).mid(1).toUpper();
    if (color.alpha() == 255)
        return u'#' + rgb;
    // Alpha is padded to two digits: black with alpha 9 gives "#09000000".
    return u'#' + QStringLiteral("%1").arg(color.alpha(), 2, 16, QLatin1Char('0')).toUpper() + rgb;
}

QString styleSheetColor(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}
