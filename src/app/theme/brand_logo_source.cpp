/*
 * Chooses which brand text applies. A field that is set wins even when it is empty: nonEmpty then
 * turns it into none, and the next candidate is not tried.
 */
#include "app/theme/brand_logo_source.h"

#include <algorithm>

namespace {

std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<QString> brandLogoSource(const BrandVisuals &visuals, double size, bool dark)
{
    // At size 32 a favicon holding an empty string gives none, even if a logo is set; at 33 the
    // favicon is ignored.
    if (size <= faviconMaximumSize && visuals.favicon)
        return nonEmpty(visuals.favicon);
    if (dark && visuals.alternateLogo)
        return nonEmpty(visuals.alternateLogo);
    return nonEmpty(visuals.logo);
}

std::optional<QString> watermarkSource(const BrandVisuals &visuals)
{
    if (visuals.watermarkImage)
        return nonEmpty(visuals.watermarkImage);
    return nonEmpty(visuals.logo);
}

double watermarkOpacity(const BrandVisuals &visuals)
{
    // A stored 0.4 becomes 0.15.
    return std::clamp(visuals.watermarkOpacity, 0.0, 0.15);
}

QString processingTradeName(const BrandVisuals &visuals)
{
    const QString name = visuals.tradeName.value_or(QString());
    if (name.isEmpty() || name == QStringLiteral("null"))
        return QStringLiteral("Orbalend");
    return name;
}
