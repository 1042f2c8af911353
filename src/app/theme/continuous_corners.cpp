#include "app/theme/continuous_corners.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

// The exponent of the superellipse: 2 would be a circle, higher is squarer.
constexpr double exponent = 4.0;
constexpr double extentPerRadius = 1.5;
constexpr int stepsPerCorner = 12;

// Adds the corner around `corner` from the point on one edge to the point on
// the other. `towardsX` and `towardsY` point from the corner into the rectangle.
void addCorner(QPainterPath &path, QPointF corner, double towardsX, double towardsY, double extent,
               bool startOnVerticalEdge)
{
    const QPointF centre(corner.x() + towardsX * extent, corner.y() + towardsY * extent);
    for (int step = 0; step <= stepsPerCorner; ++step) {
        double angle = M_PI_2 * step / stepsPerCorner;
        if (!startOnVerticalEdge)
            angle = M_PI_2 - angle;
        // Superellipse quadrant: x = cos^(2/n), y = sin^(2/n), measured from
        // the centre towards the corner.
        const double along = std::pow(std::cos(angle), 2.0 / exponent);
        const double across = std::pow(std::sin(angle), 2.0 / exponent);
        path.lineTo(centre.x() - towardsX * extent * along, centre.y() - towardsY * extent * across);
    }
}

} // namespace

double continuousCornerExtent(const QRectF &rect, double radius)
{
    const double half = std::min(rect.width(), rect.height()) / 2.0;
    return std::clamp(radius * extentPerRadius, 0.0, std::max(half, 0.0));
}

QPainterPath continuousRectPath(const QRectF &rect, double radius)
{
    QPainterPath path;
    const double extent = continuousCornerExtent(rect, radius);
    if (extent <= 0) {
        path.addRect(rect);
        return path;
    }
    // Clockwise from the end of the top-left corner.
    path.moveTo(rect.left() + extent, rect.top());
    path.lineTo(rect.right() - extent, rect.top());
    addCorner(path, rect.topRight(), -1, 1, extent, false);
    path.lineTo(rect.right(), rect.bottom() - extent);
    addCorner(path, rect.bottomRight(), -1, -1, extent, true);
    path.lineTo(rect.left() + extent, rect.bottom());
    addCorner(path, rect.bottomLeft(), 1, -1, extent, false);
    path.lineTo(rect.left(), rect.top() + extent);
    addCorner(path, rect.topLeft(), 1, 1, extent, true);
    path.closeSubpath();
    return path;
}
