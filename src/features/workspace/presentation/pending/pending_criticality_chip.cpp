/*
 * Paints a two-state pill whose text and colour both follow from one flag set at construction.
 * Measuring and painting share the same label and bold font, so the size hint matches the drawn
 * text. The colour is looked up at each paint, so a theme change needs only a repaint.
 */
#include "features/workspace/presentation/pending/pending_criticality_chip.h"

#include "app/theme/widgets/active_theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

PendingCriticalityChip::PendingCriticalityChip(bool critical, QWidget *parent) : QWidget(parent), m_critical(critical)
{
    setObjectName(QStringLiteral("pendingCriticalityChip"));
    setAccessibleName(label());
    connect(&activeTheme(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
}

QString PendingCriticalityChip::label() const
{
    return m_critical ? QStringLiteral("Crítico") : QStringLiteral("Moderado");
}

QColor PendingCriticalityChip::color() const
{
    return m_critical ? activeTheme().current().scheme.error : QColor::fromRgba(moderateColor);
}

QFont PendingCriticalityChip::labelFont() const
{
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

QSize PendingCriticalityChip::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    // Leaves 10 px on each side of the text and 4 px above and below.
    return QSize(metrics.horizontalAdvance(label()) + 20, metrics.height() + 8);
}

void PendingCriticalityChip::paintEvent(QPaintEvent *)
{
    const QColor full = color();
    QColor fill = full;
    fill.setAlphaF(0.14);
    QColor border = full;
    border.setAlphaF(0.36);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Caps the radius at half the box height: a chip 24 px high has a 23 px box, so 11.5 applies
    // instead of 18.
    const qreal radius = qMin<qreal>(18, box.height() / 2);
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
    painter.setPen(full);
    painter.setFont(labelFont());
    painter.drawText(rect(), Qt::AlignCenter, label());
}
