#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

// One text role of the theme: family, size in logical pixels, weight (100..900),
// letter spacing in pixels and an optional line height as a multiple of the size.
struct TextStyle
{
    QString family;
    double size = 14;
    int weight = 400;
    double letterSpacing = 0;
    std::optional<double> height;
    QColor color;

    QFont font() const;
    // The line height in pixels: size × height, or none when the font decides.
    std::optional<double> lineHeightPixels() const;

    friend bool operator==(const TextStyle &, const TextStyle &) = default;
};

// The text roles of the theme.
struct TextTheme
{
    TextStyle displaySmall;
    TextStyle headlineMedium;
    TextStyle headlineSmall;
    TextStyle titleLarge;
    TextStyle titleMedium;
    TextStyle titleSmall;
    TextStyle bodyLarge;
    TextStyle bodyMedium;
    TextStyle bodySmall;
    TextStyle labelLarge;
    TextStyle labelMedium;
    TextStyle labelSmall;
};

// A font of `family` at `pixels` (fractional sizes kept), weight 100..900 and
// letter spacing in pixels.
QFont designFont(const QString &family, double pixels, int weight, double letterSpacing = 0);
