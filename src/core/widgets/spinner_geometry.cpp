#include "core/widgets/spinner_geometry.h"

#include "core/widgets/widget_palette.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>

namespace SpinnerGeometry {

double strokeWidth(double size, std::optional<double> given)
{
    if (given)
        return *given;
    return std::clamp(size * 0.11, 2.0, 5.0);
}

void paint(QPainter &painter, const QRectF &square, double value, double stroke, const QColor &color)
{
    const QRectF circle = square.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(widget_palette::withOpacity(color, trackPercent / 100.0), stroke));
    painter.drawEllipse(circle);

    painter.translate(circle.center());
    painter.rotate(value * 360.0);   // positive turns clockwise on screen
    const QRectF centred(-circle.width() / 2, -circle.height() / 2, circle.width(), circle.height());

    // Qt's conical gradient runs counter-clockwise; a clockwise angle θ sits at
    // position 1 − θ/2π. The tail (angle 0) is transparent, the head opaque.
    // The stretch beyond the head fades back to transparent, so that the round
    // cap of the tail, which reaches just behind angle 0, shows no solid dot.
    QConicalGradient sweep(QPointF(0, 0), 0);
    QColor tail = color;
    tail.setAlpha(0);
    const double headPosition = 1.0 - arcSweep / (2 * M_PI);
    sweep.setColorAt(0.0, tail);
    sweep.setColorAt(headPosition * 0.5, color);
    sweep.setColorAt(headPosition, color);
    sweep.setColorAt(1.0, tail);

    QPainterPath arc;
    arc.arcMoveTo(centred, 0);
    arc.arcTo(centred, 0, -qRadiansToDegrees(arcSweep));   // negative sweeps clockwise
    QPen arcPen(QBrush(sweep), stroke, Qt::SolidLine, Qt::RoundCap);
    painter.strokePath(arc, arcPen);
    painter.restore();
}

} // namespace SpinnerGeometry
