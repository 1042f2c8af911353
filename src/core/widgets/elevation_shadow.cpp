/*
 * Turns an elevation into shadow layers and paints them without a real blur. layers() gives the
 * layers for an elevation, extent() tells how much margin they need around the shape, and paint()
 * draws them as stacked translucent rounded rectangles. Pass the same list to extent() and
 * paint(), or the margin may not fit the shadow that is drawn.
 */
#include "core/widgets/elevation_shadow.h"

#include <QPainter>
#include <cmath>

namespace elevation_shadow {

QList<ElevationLayer> layers(int elevation)
{
    // Key light close under the surface, ambient light spread around it.
    switch (qMin(elevation, 3)) {
    case 1:
        return {{{0, 2}, 1, -1, QColor(0, 0, 0, 0x33)},
                {{0, 1}, 1, 0, QColor(0, 0, 0, 0x24)},
                {{0, 1}, 3, 0, QColor(0, 0, 0, 0x1F)}};
    case 2:
        return {{{0, 3}, 1, -2, QColor(0, 0, 0, 0x33)},
                {{0, 2}, 2, 0, QColor(0, 0, 0, 0x24)},
                {{0, 1}, 5, 0, QColor(0, 0, 0, 0x1F)}};
    case 3:
        return {{{0, 3}, 3, -2, QColor(0, 0, 0, 0x33)},
                {{0, 3}, 4, 0, QColor(0, 0, 0, 0x24)},
                {{0, 1}, 8, 0, QColor(0, 0, 0, 0x1F)}};
    default:
        return {};
    }
}

int extent(const QList<ElevationLayer> &layers)
{
    qreal reach = 0;
    for (const ElevationLayer &layer : layers) {
        // The larger offset axis stands for all four sides, so the margin is symmetric. For
        // elevation 3 the layers give 3+3-2=4, 3+4+0=7 and 1+8+0=9, so the result is 9.
        const qreal beyond = qMax(std::abs(layer.offset.x()), std::abs(layer.offset.y())) + layer.blur + layer.spread;
        reach = qMax(reach, beyond);
    }
    return int(std::ceil(reach));
}

void paint(QPainter &painter, const QRectF &shape, qreal radius, const QList<ElevationLayer> &layers)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const ElevationLayer &layer : layers) {
        const QRectF base = shape.translated(layer.offset).adjusted(-layer.spread, -layer.spread, layer.spread,
                                                                     layer.spread);
        // Copies from blur/2 inside to blur/2 outside the edge, each with an
        // equal share of the colour: the overlap fades outwards like a blur.
        const int steps = qMax(1, int(std::ceil(layer.blur)));
        QColor share = layer.color;
        share.setAlphaF(layer.color.alphaF() / float(steps));
        painter.setBrush(share);
        for (int step = 0; step < steps; ++step) {
            // The middle of each step is used, so the copies lie evenly around the edge: a blur of
            // 4 takes 4 steps that grow by -1.5, -0.5, 0.5 and 1.5.
            const qreal grow = layer.blur * ((step + 0.5) / steps - 0.5);
            const QRectF copy = base.adjusted(-grow, -grow, grow, grow);
            if (copy.width() <= 0 || copy.height() <= 0)
                continue;
            // The corner grows with its copy to keep the curves parallel, but stays within half
            // the shorter side.
            const qreal corner = qMax<qreal>(0, qMin(radius + grow, qMin(copy.width(), copy.height()) / 2));
            painter.drawRoundedRect(copy, corner, corner);
        }
    }
    painter.restore();
}

} // namespace elevation_shadow
