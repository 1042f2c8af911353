/*
 * Paints a badge of three nested shapes in fixed coordinates, which hold because the constructor
 * fixes the size at 52 by 52.
 */
#include "core/widgets/feedback_icon.h"

#include "core/widgets/widget_palette.h"

#include <QPainter>

FeedbackIcon::FeedbackIcon(Glyph glyph, const QColor &color, QWidget *parent)
    : QWidget(parent), m_glyph(glyph), m_color(color)
{
    setFixedSize(52, 52);
}

void FeedbackIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(widget_palette::withOpacity(m_color, 0.14));
    painter.drawRoundedRect(QRectF(0, 0, 52, 52), 14, 14);
    painter.setBrush(m_color);
    // Both insets centre their shape: (52-26)/2 = 13 for the circle and (52-16)/2 = 18 for the
    // glyph.
    painter.drawEllipse(QRectF(13, 13, 26, 26));
    paintGlyph(painter, m_glyph, QRectF(18, 18, 16, 16), Qt::white);
}
