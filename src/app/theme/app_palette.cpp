/*
 * Each call computes its colours afresh from black, white or the given colour.
 */
#include "app/theme/app_palette.h"

#include "app/theme/color_rules.h"

namespace AppPalette {

ShadowLayers shadow(bool dark)
{
    const QColor black(Qt::black);
    return {
        {QPointF(0, 1), 3, atPercent(black, dark ? 32 : 3.5)},
        {QPointF(0, 8), 22, atPercent(black, dark ? 28 : 5)},
    };
}

ShadowLayers shadowStrong(bool dark)
{
    const QColor black(Qt::black);
    return {
        {QPointF(0, 2), 6, atPercent(black, dark ? 40 : 6)},
        {QPointF(0, 18), 40, atPercent(black, dark ? 45 : 12)},
    };
}

// The dark result is translucent (opaque input gets alpha 56), while the light one is an opaque
// mix for opaque input: black gives 227 per channel.
QColor soft(const QColor &color, bool dark)
{
    return dark ? atPercent(color, 22) : lerpColor(QColor(Qt::white), color, 0.11);
}

} // namespace AppPalette
