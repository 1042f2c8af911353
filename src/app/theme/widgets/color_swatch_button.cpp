/*
 * Draws a clickable colour circle whose ring thickens while it is marked current. Clicks come from
 * QAbstractButton; the mark is changed only by setCurrent(), which repaints just when the state
 * differs.
 */
#include "app/theme/widgets/color_swatch_button.h"

#include "app/theme/color_text.h"
#include "app/theme/widgets/active_theme.h"

#include <QPainter>

ColorSwatchButton::ColorSwatchButton(const QString &name, const QColor &color, QWidget *parent)
    : QAbstractButton(parent), m_color(color)
{
    // Object names carry the hex text: stable, and free of accents.
    setObjectName(QStringLiteral("colorSuggestion") + colorToHex(color).mid(1));
    setToolTip(name);
    setAccessibleName(name);
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatchButton::setCurrent(bool current)
{
    if (m_current == current)
        return;
    m_current = current;
    update();
}

void ColorSwatchButton::paintEvent(QPaintEvent *)
{
    const double ring = m_current ? 3 : 1;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(activeTheme().current().scheme.outline, ring));
    painter.setBrush(m_color);
    // A pen straddles its path, so the ellipse is inset by half the ring: at 3 it runs from 1.5 to
    // 26.5 and the stroke ends on the 28-pixel edge.
    painter.drawEllipse(QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
}
