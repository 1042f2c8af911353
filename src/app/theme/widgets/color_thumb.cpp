/*
 * Paints a picker handle as shadow, white disc and colour disc around a given centre, restoring
 * the painter's state afterwards.
 */
#include "app/theme/widgets/color_thumb.h"

#include "app/theme/color_rules.h"
#include "app/theme/shadow_painter.h"

#include <QPainter>
#include <QPainterPath>

namespace ColorThumb {

void paint(QPainter &painter, const QPointF &centre, const QColor &color)
{
    const QRectF circle(centre.x() - side / 2, centre.y() - side / 2, side, side);
    QPainterPath shape;
    shape.addEllipse(circle);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    ShadowPainter::paint(painter, shape, {ShadowLayer{QPointF(0, 0), 3, atPercent(Qt::black, 38)}});
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(circle);
    // Alpha is dropped, or the white disc below would show through a translucent colour.
    QColor opaque = color;
    opaque.setAlpha(255);
    painter.setBrush(opaque);
    // The inset of 3 leaves a 12-wide colour disc.
    painter.drawEllipse(circle.adjusted(3, 3, -3, -3));
    painter.restore();
}

} // namespace ColorThumb
