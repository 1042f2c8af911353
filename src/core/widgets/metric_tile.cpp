/*
 * Shows a caption and a figure on a painted card, with an optional tinted icon. The full texts
 * stay in members while the labels hold copies that elide() cuts to the current width, on
 * construction and again after a new value, a resize or an application font change. The icon is
 * redrawn when the palette changes, as its colour may come from there.
 */
#include "core/widgets/metric_tile.h"

#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

MetricTile::MetricTile(const QString &label, const QString &value, const QIcon &icon, const QColor &color,
                       int width, QWidget *parent)
    : QWidget(parent), m_labelText(label), m_valueText(value), m_icon(icon), m_color(color)
{
    setFixedWidth(width);
    auto *row = new QHBoxLayout(this);
    // The card stands `margin` in from the tile's edges, its content 16 further in.
    row->setContentsMargins(margin + 16, margin + 16, margin + 16, margin + 16);
    row->setSpacing(12);
    // Without an icon no label is made and m_iconLabel stays null, which paintIcon() checks for.
    if (!icon.isNull()) {
        m_iconLabel = new QLabel(this);
        m_iconLabel->setObjectName(QStringLiteral("metricIcon"));
        row->addWidget(m_iconLabel, 0, Qt::AlignVCenter);
        paintIcon();
    }
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("metricLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    setDesignFont(m_label, 12);
    m_label->setForegroundRole(QPalette::PlaceholderText);
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("metricValue"));
    m_value->setTextFormat(Qt::PlainText);
    // The large title role: 21, bold, tight.
    setDesignFont(m_value, 21, QFont::Bold, -0.4);
    column->addWidget(m_label);
    column->addWidget(m_value);
    row->addLayout(column, 1);
    // The texts take new sizes from the application font: cut them again.
    onApplicationFontChange(this, [this] { elide(); });
    // Must come after both labels exist, because elide() reads the width and fonts of each.
    elide();
}

void MetricTile::setValue(const QString &value)
{
    m_valueText = value;
    elide();
}

// The whole value, even while the tile shows it cut.
QString MetricTile::value() const
{
    return m_valueText;
}

QString MetricTile::label() const
{
    return m_labelText;
}

QColor MetricTile::iconColor() const
{
    return m_color.isValid() ? m_color : widget_palette::ink2(palette());
}

void MetricTile::paintIcon()
{
    if (!m_iconLabel)
        return;
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap = m_icon.pixmap(QSize(iconSize, iconSize), ratio);
    // Icons are drawn as masks: keep the shape, take the colour.
    QPainter painter(&pixmap);
    // SourceIn keeps the icon's alpha and replaces its colour, so a multicoloured icon comes out
    // in one colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The rectangle is in device pixels but the painter works in logical ones: at ratio 2 a
    // 40-pixel pixmap is 20 units wide, so the fill overshoots and is clipped.
    painter.fillRect(pixmap.rect(), iconColor());
    // The painter has to let go of the pixmap before the label takes it.
    painter.end();
    m_iconLabel->setPixmap(pixmap);
}

void MetricTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elide();
}

void MetricTile::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintIcon();
}


// Cuts from the stored full texts, not from what the labels show, so repeated calls don't shorten
// a text further and a wider tile gets its words back.
void MetricTile::elide()
{
    // The caption shares the value's column, so this one width serves both.
    const int available = qMax(0, m_value->width() > 0 ? m_value->width() : width() - 2 * (margin + 16));
    m_value->setText(m_value->fontMetrics().elidedText(m_valueText, Qt::ElideRight, available));
    m_value->setToolTip(m_valueText);
    // Two lines at most: cut the label where a third line would start.
    const QFontMetrics metrics = m_label->fontMetrics();
    QString shown = m_labelText;
    const int lineWidth = qMax(1, available);
    // For a width of 140 a caption longer than 280 is cut; with average characters of 6 it is cut
    // to 268. The part held back allows for a first line that breaks before its end.
    if (metrics.horizontalAdvance(shown) > 2 * lineWidth)
        shown = metrics.elidedText(shown, Qt::ElideRight, 2 * lineWidth - metrics.averageCharWidth() * 2);
    m_label->setText(shown);
}

void MetricTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colors = palette();
    // The theme's card: a hairline of the outline colour, fainter on light.
    const double edge = widget_palette::isDark(colors) ? 0.9 : 0.65;
    painter.setPen(QPen(widget_palette::withOpacity(widget_palette::outlineVariant(colors), edge), 0.8));
    painter.setBrush(widget_palette::surface(colors));
    // The extra 0.4 is half the pen's width, so the outer edge of the stroke falls exactly on the
    // margin: 4.4 - 0.4 = 4.
    const QRectF card = QRectF(rect()).adjusted(margin + 0.4, margin + 0.4, -margin - 0.4, -margin - 0.4);
    painter.drawRoundedRect(card, radius, radius);
}
