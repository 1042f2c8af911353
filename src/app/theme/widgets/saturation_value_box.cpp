/*
 * Draws the saturation and brightness square for one hue and turns pointer positions into colours.
 * `area()` gives both painting and picking the same geometry, so the thumb lands on the point that
 * was picked. Mouse events go through `pickAt`, which updates `m_color` and emits `colorPicked`;
 * `setColor` only stores and repaints, so an owner can push a colour in without getting a signal
 * back.
 */
#include "app/theme/widgets/saturation_value_box.h"

#include "app/theme/widgets/color_thumb.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SaturationValueBox::SaturationValueBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("saturationValueBox"));
    setFixedHeight(boxHeight + 2 * thumbRoom);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::CrossCursor);
}

QSize SaturationValueBox::sizeHint() const
{
    return {300 + 2 * thumbRoom, boxHeight + 2 * thumbRoom};
}

QRectF SaturationValueBox::area() const
{
    return QRectF(thumbRoom, thumbRoom, width() - 2 * thumbRoom, boxHeight);
}

void SaturationValueBox::setColor(const HsvColor &color)
{
    m_color = color;
    update();
}

void SaturationValueBox::pickAt(const QPointF &position)
{
    const QRectF square = area();
    // The current colour goes in along with the offset from the square's corner, not the widget's,
    // since the thumb's margin lies between them.
    m_color = saturationValueAt(m_color, position.x() - square.left(), position.y() - square.top(), square.width(),
                                square.height());
    update();
    emit colorPicked(m_color);
}

void SaturationValueBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pickAt(event->position());
}

void SaturationValueBox::mouseMoveEvent(QMouseEvent *event)
{
    // A move event reports no single button, so the held ones are tested through `buttons()`.
    if (event->buttons() & Qt::LeftButton)
        pickAt(event->position());
}

void SaturationValueBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = this->area();
    QPainterPath clip;
    clip.addRoundedRect(area, 10, 10);
    painter.save();
    painter.setClipPath(clip);
    QLinearGradient saturation(area.topLeft(), area.topRight());
    saturation.setColorAt(0, Qt::white);
    saturation.setColorAt(1, HsvColor{m_color.hue, 1, 1, 1}.toColor());
    painter.fillRect(area, saturation);
    // Black laid over the hue with growing opacity darkens it downwards: at saturation 0 and value
    // 0.5, white under half-opaque black shows mid grey.
    QLinearGradient value(area.topLeft(), area.bottomLeft());
    value.setColorAt(0, Qt::transparent);
    value.setColorAt(1, Qt::black);
    painter.fillRect(area, value);
    // Lifts the rounded clip, so that a thumb at an edge can reach into the margin uncut.
    painter.restore();
    // In a 300-wide square, saturation 0.5 puts the centre at 9 + 150 = 159; value is flipped
    // because y grows downwards.
    ColorThumb::paint(painter,
                      QPointF(area.left() + m_color.saturation * area.width(),
                              area.top() + (1 - m_color.value) * area.height()),
                      m_color.toColor());
}
