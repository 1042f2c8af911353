/*
 * Paints the blurred backdrop in a rounded shape behind one child widget, then lays a white tint
 * and edge over it.
 */
#include "features/auth/presentation/glass_surface.h"

#include "app/theme/color_rules.h"
#include "app/theme/continuous_corners.h"
#include "app/theme/widgets/active_theme.h"

#include <QHBoxLayout>
#include <QPainter>

GlassSurface::GlassSurface(QWidget *child, double radius, QMargins padding, QWidget *parent)
    : QWidget(parent), m_radius(radius)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->addWidget(child);
    // A new theme may paint a new backdrop.
    connect(&activeTheme(), &ActiveTheme::changed, this, [this] {
        // Without this the repaint would reuse the kept picture.
        m_blur.invalidate();
        update();
    });
}

void GlassSurface::paintEvent(QPaintEvent *)
{
    // The half-pixel inset keeps the one-pixel edge inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A 40-pixel-high pill has a 39-pixel box, so its radius stops at 19.5.
    const double radius = std::min(m_radius, std::min(box.width(), box.height()) / 2);
    const QPainterPath shape = continuousRectPath(box, radius);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_blur.paint(painter, this, shape);
    painter.fillPath(shape, atPercent(Qt::white, 14));
    painter.strokePath(shape, QPen(atPercent(Qt::white, 22), 1));
}
