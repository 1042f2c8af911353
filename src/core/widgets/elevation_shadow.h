#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>

class QPainter;

// The shadow of a surface raised by a small elevation: a few soft layers,
// each a copy of the shape moved by an offset, grown by a spread and blurred.
struct ElevationLayer
{
    QPointF offset;
    qreal blur = 0;
    qreal spread = 0;
    QColor color;
};

namespace elevation_shadow {

// The layers of elevations 1 to 3 (none for 0 or less; 3 above).
QList<ElevationLayer> layers(int elevation);

// How far the layers reach beyond the shape on any side.
int extent(const QList<ElevationLayer> &layers);

// Paints `layers` under a rounded rectangle `shape` of corner radius
// `radius`. The blur is approximated by stacked, slightly larger copies.
void paint(QPainter &painter, const QRectF &shape, qreal radius, const QList<ElevationLayer> &layers);

} // namespace elevation_shadow
