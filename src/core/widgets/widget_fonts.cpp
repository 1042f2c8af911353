#include "core/widgets/widget_fonts.h"

QFont sizedFont(const QFont &base, qreal pixels, QFont::Weight weight, qreal letterSpacing)
{
    QFont font = base;
    // Points at the logical 96 dots per inch that Qt's scaling is built on.
    font.setPointSizeF(pixels * 72.0 / 96.0);
    font.setWeight(weight);
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}
