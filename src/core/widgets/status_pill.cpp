/*
 * Draws a label in bold on a rounded, tinted background, sized to fit its text. sizeHint() and
 * paintEvent() both take their font from pillFont(), so the measured width matches the drawn text.
 */
#include "core/widgets/status_pill.h"

#include "core/widgets/widget_palette.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

QFont pillFont(QFont font)
{
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

StatusPill::StatusPill(const QString &label, const QColor &color, QWidget *parent)
    : QWidget(parent), m_label(label), m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

void StatusPill::setLabel(const QString &label)
{
    m_label = label;
    setAccessibleName(label);
    // The size policy is fixed, so the layout has to ask for the new size hint when the text
    // changes.
    updateGeometry();
    update();
}

void StatusPill::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize StatusPill::sizeHint() const
{
    const QFontMetrics metrics(pillFont(font()));
    // The 20 and 12 are the 10 and 6 pixels that paintEvent() insets on each side.
    return QSize(metrics.horizontalAdvance(m_label) + 20, metrics.height() + 12);
}

void StatusPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(widget_palette::withOpacity(m_color, 0.10));
    // Half the height gives fully round ends, up to a radius of 20.
    const qreal radius = qMin(20.0, height() / 2.0);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    painter.setFont(pillFont(font()));
    painter.setPen(m_color);
    painter.drawText(rect().adjusted(10, 6, -10, -6), Qt::AlignCenter | Qt::TextSingleLine, m_label);
}
