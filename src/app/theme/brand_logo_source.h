#pragma once

#include "app/brand/brand_visuals.h"

#include <QString>
#include <optional>

// Which of the institution's pictures a logo of `size` shows: the favicon up
// to 32 pixels when there is one; otherwise, in the dark theme, the alternate
// logo or else the logo; in the light theme, the logo. None when the chosen
// text is missing or empty (the default logo is shown then).
std::optional<QString> brandLogoSource(const BrandVisuals &visuals, double size, bool dark);

// The largest size at which the favicon stands for the logo.
inline constexpr double faviconMaximumSize = 32;

// The watermark's picture: `watermarkImage`, or the logo when there is none.
std::optional<QString> watermarkSource(const BrandVisuals &visuals);

// The watermark's opacity: `watermarkOpacity` within 0..0.15.
double watermarkOpacity(const BrandVisuals &visuals);

// The name on the processing screen: the trade name, or "Orbalend" when it is
// missing, empty or the word "null".
QString processingTradeName(const BrandVisuals &visuals);
