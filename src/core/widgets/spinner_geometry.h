#pragma once

#include <QColor>
#include <QRectF>
#include <chrono>
#include <optional>

class QPainter;

// The application's arc spinner, as pure rules and one painting function.
namespace SpinnerGeometry {

inline constexpr std::chrono::milliseconds period{900};
// The arc runs from 0 to this angle (radians, clockwise from the positive x-axis).
inline constexpr double arcSweep = 4.4;
// The track is the stroke colour at this percentage.
inline constexpr double trackPercent = 14;

// The given stroke width, else size × 0.11 within 2..5.
double strokeWidth(double size, std::optional<double> given = std::nullopt);

// Paints the spinner at controller value `value` (0..1) in the square `square`.
void paint(QPainter &painter, const QRectF &square, double value, double stroke, const QColor &color);

} // namespace SpinnerGeometry
