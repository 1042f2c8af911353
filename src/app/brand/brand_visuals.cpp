/*
 * Resolves side-bar icon colours; only the asked label is lower-cased, so stored keys must be
 * already.
 */
#include "app/brand/brand_visuals.h"

QColor BrandVisuals::iconColorFor(const QString &label, const QColor &fallback) const
{
    const auto found = sidebarIconColors.constFind(label.toLower());
    if (found != sidebarIconColors.constEnd())
        return *found;
    return sidebarIconColor.value_or(fallback);
}
