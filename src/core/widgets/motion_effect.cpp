/*
 * Draws the source as a pixmap under the opacity, shift and scale last given to setFrame. A
 * changed frame first refreshes the bounding rectangle and then requests a repaint, so the painted
 * area matches what draw produces. The resting and the invisible state skip the pixmap altogether.
 */
#include "core/widgets/motion_effect.h"

#include <QPainter>

void MotionEffect::setFrame(double opacity, double shiftDown, double scale)
{
    if (opacity == m_opacity && shiftDown == m_shiftDown && scale == m_scale)
        return;
    m_opacity = opacity;
    m_shiftDown = shiftDown;
    m_scale = scale;
    // The area may grow with the scale or the shift.
    updateBoundingRect();
    update();
}

QRectF MotionEffect::boundingRectFor(const QRectF &sourceRect) const
{
    // Room for the largest scale and the shift the frame asks for.
    const double grow = qMax(0.0, m_scale - 1.0);
    // Half the growth goes to each side: a width of 200 at scale 1.08 needs 8 more left and right.
    // A scale below 1 needs no extra room.
    const double dx = sourceRect.width() * grow / 2;
    const double dy = sourceRect.height() * grow / 2;
    return sourceRect.adjusted(-dx, -dy + qMin(0.0, m_shiftDown), dx, dy + qMax(0.0, m_shiftDown));
}

void MotionEffect::draw(QPainter *painter)
{
    if (m_opacity >= 1 && m_shiftDown == 0 && m_scale == 1) {
        drawSource(painter);
        return;
    }
    if (m_opacity <= 0)
        return;
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    // The pixmap's size is in device pixels; 200 of them at ratio 2 are 100 logical units, the
    // units the painter works in.
    const QSizeF logical = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
    const QPointF centre = QPointF(offset) + QPointF(logical.width() / 2, logical.height() / 2);
    painter->save();
    painter->setOpacity(painter->opacity() * m_opacity);
    // Read from the last call back: the centre moves to the origin, is scaled there, then returns
    // with the shift added. The shift itself is therefore not scaled.
    painter->translate(centre + QPointF(0, m_shiftDown));
    painter->scale(m_scale, m_scale);
    painter->translate(-centre);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}
