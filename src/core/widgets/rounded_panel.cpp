/*
 * Paints a rounded card inside the widget's rect, inset on each side by the shadow extent. The
 * setters store a value and schedule a repaint; paintEvent then works from the stored values,
 * drawing the shadow layers first, then the fill, then the border.
 */
#include "core/widgets/rounded_panel.h"

#include <QPainter>
#include <QPainterPath>

RoundedPanel::RoundedPanel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
}

void RoundedPanel::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

void RoundedPanel::setBorder(const QColor &color, qreal width)
{
    m_border = color;
    m_borderWidth = width;
    update();
}

void RoundedPanel::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void RoundedPanel::setShadowExtent(int extent)
{
    // A negative extent would push the card out past the widget's edges.
    m_shadowExtent = qMax(0, extent);
    update();
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(m_shadowExtent, m_shadowExtent, -m_shadowExtent, -m_shadowExtent);

    // Layered translucent outlines read as a soft shadow without a blur pass.
    painter.setPen(Qt::NoPen);
    for (int step = m_shadowExtent; step > 0; --step) {
        const qreal spread = step;
        // Outer layers are fainter, and overlap darkens the shadow towards the card. With extent
        // 4, step 4 gets 28 * 1 / 16 = 1 and step 1 gets 28 * 4 / 16 = 7. The floor of 1 keeps
        // integer division from erasing outer layers at larger extents.
        const int alpha = qMax(1, 28 * (m_shadowExtent - step + 1) / (m_shadowExtent * m_shadowExtent));
        painter.setBrush(QColor(0, 0, 0, alpha));
        painter.drawRoundedRect(card.adjusted(-spread, -spread + 2, spread, spread + 2), m_radius + spread,
                                m_radius + spread);
    }

    QPainterPath shape;
    shape.addRoundedRect(card, m_radius, m_radius);
    painter.fillPath(shape, m_fill);
    if (m_borderWidth > 0 && m_border.alpha() > 0) {
        painter.setPen(QPen(m_border, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so half the width inwards keeps the whole stroke within
        // the card.
        const qreal half = m_borderWidth / 2;
        painter.drawRoundedRect(card.adjusted(half, half, -half, -half), m_radius - half, m_radius - half);
    }
}
