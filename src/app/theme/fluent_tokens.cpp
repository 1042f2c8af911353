/*
 * Paints rectangles with continuous corners and supplies the shadow layers that lift them. The
 * fill covers the whole rectangle and the border is stroked over it.
 */
#include "app/theme/fluent_tokens.h"

#include "app/theme/app_palette.h"
#include "app/theme/continuous_corners.h"

#include <QPainter>

QPainterPath ContinuousShape::path(const QRectF &rect) const
{
    return continuousRectPath(rect, radius);
}

void ContinuousShape::paint(QPainter &painter, const QRectF &rect, const QColor &fill) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(path(rect));
    // A zero width must not reach QPen, which would draw it as a one-pixel cosmetic line.
    if (border && border->width > 0 && border->color.alpha() > 0) {
        // Stroke inside the rectangle so that a border never grows the shape.
        const double half = border->width / 2.0;
        const QRectF inner = rect.adjusted(half, half, -half, -half);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(border->color, border->width));
        // The radius shrinks with the inset to keep the border parallel to the edge: radius 8 and
        // width 2 give 7. A border wider than twice the radius gets square corners.
        painter.drawPath(continuousRectPath(inner, std::max(0.0, radius - half)));
    }
    painter.restore();
}

namespace FluentTokens {

ContinuousShape shape(double radius, std::optional<BorderLine> border)
{
    return ContinuousShape{radius, border};
}

ShadowLayers elevation(bool dark)
{
    return AppPalette::shadowStrong(dark);
}

} // namespace FluentTokens
