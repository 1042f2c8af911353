#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

// The handle of the colour picker's square and hue bar: an 18 × 18 circle of
// `color` with a white border 3 wide and a soft shadow.
namespace ColorThumb {

inline constexpr double side = 18;

void paint(QPainter &painter, const QPointF &centre, const QColor &color);

} // namespace ColorThumb
