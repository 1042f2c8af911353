#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QString>
#include <chrono>

// Shades of the brand colour with its hue and saturation kept and the
// lightness set: darkest 0.18, darker 0.28, dark 0.38, light 0.62, lighter
// 0.72, lightest 0.82 (each within 0.08..0.92); `normal` is the colour itself.
struct AccentSwatch
{
    QColor darkest, darker, dark, normal, light, lighter, lightest;
};

// The secondary theme laid over every page. The application reads only its
// animation pair (in FluentSurface); the rest describes the accent for views
// that want shades of the brand.
struct FluentThemeData
{
    bool dark = false;
    QString fontFamily;
    AccentSwatch accent;
    std::chrono::milliseconds animationDuration{320};
    QEasingCurve animationCurve;
};

AccentSwatch accentSwatch(const QColor &primary);
// Reads the font family from the current brand visuals.
FluentThemeData fluentTheme(bool dark, const QColor &primary);
