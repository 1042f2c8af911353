/*
 * Paints a two-letter monogram, shrunk to fit a box. The static paint() does the work for any
 * painter, and paintEvent() calls it with the widget's own square. The text is laid out at size
 * 100 and scaled by the painter, so the letter spacing shrinks with the letters.
 */
#include "app/theme/widgets/orbalend_mark.h"

#include "app/brand/brand_color.h"
#include "app/theme/text_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

OrbalendMark::OrbalendMark(double size, QWidget *parent) : QWidget(parent), m_size(size)
{
    setObjectName(QStringLiteral("orbalendMark"));
    // Widget sides are whole numbers: a size of 40.5 takes 41.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
}

QSize OrbalendMark::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void OrbalendMark::paint(QPainter &painter, const QRectF &box)
{
    const QString initials = QStringLiteral("OB");
    const QFont font = designFont(resolveFontFamily(QStringLiteral("System")), 100, 900, -9);
    const QFontMetricsF metrics(font);
    // Line height 1.0: the text box is as tall as the font size.
    const QSizeF natural(metrics.horizontalAdvance(initials), 100.0);
    // Were the text 130 wide, a 65 × 65 box would give min(1, 0.5, 0.65) = 0.5.
    const double scale = std::min({1.0, box.width() / natural.width(), box.height() / natural.height()});
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    // With the origin at the box's centre, scaling keeps the text centred.
    painter.translate(box.center());
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(markColor());
    const QRectF textBox(-natural.width() / 2, -natural.height() / 2, natural.width(), natural.height());
    painter.drawText(textBox, Qt::AlignCenter, initials);
    painter.restore();
}

void OrbalendMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(0, 0, m_size, m_size));
}
