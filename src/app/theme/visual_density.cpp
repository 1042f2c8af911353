/*
 * Matches density labels exactly, case included: "compacta" falls through to {0, 0}.
 */
#include "app/theme/visual_density.h"

VisualDensity VisualDensity::fromSetting(const QString &density)
{
    if (density == QStringLiteral("Compacta"))
        return {-2, -2};
    if (density == QStringLiteral("Espaçosa"))
        return {1, 1};
    return {0, 0};
}
