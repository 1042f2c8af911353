#include "core/widgets/metric_tile.h"

#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

MetricTile::MetricTile(const QString &label, const QString &value, const QIcon &icon, int width, QWidget *parent)
    : QWidget(parent), m_labelText(label), m_valueText(value)
{
    setFixedWidth(width);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    if (!icon.isNull()) {
        auto *iconLabel = new QLabel(this);
        iconLabel->setObjectName(QStringLiteral("metricIcon"));
        iconLabel->setPixmap(icon.pixmap(24, 24));
        row->addWidget(iconLabel, 0, Qt::AlignVCenter);
    }
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("metricLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setFont(sizedFont(font(), 12));
    QPalette labelColors = m_label->palette();
    labelColors.setColor(QPalette::WindowText, widget_palette::onSurfaceVariant(palette()));
    m_label->setPalette(labelColors);
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("metricValue"));
    m_value->setTextFormat(Qt::PlainText);
    m_value->setFont(sizedFont(font(), 22, QFont::DemiBold));
    column->addWidget(m_label);
    column->addWidget(m_value);
    row->addLayout(column, 1);
    elide();
}

void MetricTile::setValue(const QString &value)
{
    m_valueText = value;
    elide();
}

QString MetricTile::value() const
{
    return m_valueText;
}

QString MetricTile::label() const
{
    return m_labelText;
}

void MetricTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elide();
}

void MetricTile::elide()
{
    const int available = qMax(0, m_value->width() > 0 ? m_value->width() : width() - 32);
    m_value->setText(m_value->fontMetrics().elidedText(m_valueText, Qt::ElideRight, available));
    m_value->setToolTip(m_valueText);
    // Two lines at most: cut the label where a third line would start.
    const QFontMetrics metrics = m_label->fontMetrics();
    QString shown = m_labelText;
    const int lineWidth = qMax(1, available);
    if (metrics.horizontalAdvance(shown) > 2 * lineWidth)
        shown = metrics.elidedText(shown, Qt::ElideRight, 2 * lineWidth - metrics.averageCharWidth() * 2);
    m_label->setText(shown);
}

void MetricTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(widget_palette::outlineVariant(palette()), 1));
    painter.setBrush(widget_palette::surface(palette()));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
