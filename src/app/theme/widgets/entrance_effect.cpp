/*
 * Redraws a widget from a pixmap of itself with the opacity, shift and scale last given to
 * setFrame(), which schedules the repaint that reaches draw().
 */
#include "app/theme/widgets/entrance_effect.h"

#include <QPainter>

void EntranceEffect::setFrame(double opacity, double shiftDown, double scale)
{
    m_opacity = opacity;
    m_shiftDown = shiftDown;
    m_scale = scale;
    update();
}

// A shift above 16, or a scale above 1, would draw outside these bounds.
QRectF EntranceEffect::boundingRectFor(const QRectF &sourceRect) const
{
    // Room below for the shift; scaling only ever shrinks.
    return sourceRect.adjusted(0, 0, 0, 16);
}

void EntranceEffect::draw(QPainter *painter)
{
    if (m_opacity >= 1 && m_shiftDown == 0 && m_scale == 1) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    // The pixmap counts device pixels: 200 at ratio 2 are 100 logical.
    const QSizeF logical = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
    const QPointF centre = QPointF(offset) + QPointF(logical.width() / 2, logical.height() / 2);
    painter->save();
    painter->setOpacity(painter->opacity() * m_opacity);
    // The shift is applied outside the scaling, so it keeps its full length.
    painter->translate(centre + QPointF(0, m_shiftDown));
    painter->scale(m_scale, m_scale);
    painter->translate(-centre);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}
