#pragma once

#include <QColor>

// The institution's two brand colours. Deliberately without equality: every
// palette that is published counts as new for its readers.
struct BrandPalette
{
    // The brand colour: primary of the theme, default colour of the spinner,
    // accent of the side bar.
    QColor primary = QColor::fromRgba(0xFF007AFFu);
    // Secondary colour of the light theme's colour scheme.
    QColor secondary = QColor::fromRgba(0xFF1D1D1Fu);
};
