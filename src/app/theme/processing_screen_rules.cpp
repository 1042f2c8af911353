/*
 * Computes the entrance animation and background glow from plain values, keeping no state between
 * calls.
 */
#include "app/theme/processing_screen_rules.h"

#include "app/theme/color_rules.h"

#include <algorithm>

namespace ProcessingScreenRules {

EntranceFrame entranceFrame(double easedProgress)
{
    const double p = std::clamp(easedProgress, 0.0, 1.0);
    // Halfway, p = 0.5 gives opacity 0.5, a shift of 6 and a scale of 0.98.
    return EntranceFrame{p, (1.0 - p) * 12.0, 0.96 + 0.04 * p};
}

QPointF glowCentre(const QSizeF &screen)
{
    const double halfHeight = screen.height() / 2;
    // A height of 800 gives y = 400 - 140 = 260.
    return QPointF(screen.width() / 2, halfHeight - 0.35 * halfHeight);
}

double glowRadius(const QSizeF &screen)
{
    return 1.1 * std::min(screen.width(), screen.height());
}

QColor glowColor(const QColor &pageBackground, const QColor &primary, bool dark)
{
    return lerpColor(pageBackground, primary, dark ? 0.16 : 0.07);
}

} // namespace ProcessingScreenRules
