#include "app/theme/text_style.h"

QFont designFont(const QString &family, double pixels, int weight, double letterSpacing)
{
    QFont font(family);
    font.setPixelSize(qMax(1, qRound(pixels)));
    // Pixel sizes are whole numbers in QFont; a point size keeps the fraction
    // at the usual 96 dpi logical resolution of the design.
    if (!qFuzzyCompare(pixels, double(qRound(pixels))))
        font.setPointSizeF(pixels * 72.0 / 96.0);
    font.setWeight(QFont::Weight(qBound(1, weight, 1000)));
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont TextStyle::font() const
{
    return designFont(family, size, weight, letterSpacing);
}

std::optional<double> TextStyle::lineHeightPixels() const
{
    if (!height)
        return std::nullopt;
    return size * *height;
}
