#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <chrono>

// The geometry and colours of the full-screen processing view, as pure rules.
namespace ProcessingScreenRules {

inline constexpr std::chrono::milliseconds entranceDuration{460};

// The state of the content at eased entrance progress p (0..1): it fades in,
// settles up from 12 pixels lower and grows from 96 % to full size.
struct EntranceFrame
{
    double opacity = 1;
    double shiftDown = 0;
    double scale = 1;
};
EntranceFrame entranceFrame(double easedProgress);

// The background glow: centred 35 % of the half-height above the middle, with
// a radius of 1.1 × the shorter side.
QPointF glowCentre(const QSizeF &screen);
double glowRadius(const QSizeF &screen);
// The glow's centre colour: the page background mixed with the brand colour
// (16 % in the dark theme, 7 % in the light one).
QColor glowColor(const QColor &pageBackground, const QColor &primary, bool dark);

} // namespace ProcessingScreenRules
