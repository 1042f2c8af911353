/*
 * Turns a pointer position into a hue and a hue into a thumb position, both measured against
 * bar(). Press and drag go through pickAt(), which emits huePicked(); setHue() emits nothing, so
 * calling it in answer to the signal starts no loop.
 */
#include "app/theme/widgets/hue_bar.h"

#include "app/theme/hsv_color.h"
#include "app/theme/widgets/color_thumb.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

HueBar::HueBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("hueBar"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize HueBar::sizeHint() const
{
    return {300 + 2 * thumbRoom, barHeight};
}

QRectF HueBar::bar() const
{
    // A widget 318 wide has its bar from 9 to 309.
    return QRectF(thumbRoom, 0, width() - 2 * thumbRoom, barHeight);
}

void HueBar::setHue(double hue)
{
    m_hue = hue;
    update();
}

void HueBar::pickAt(double x)
{
    const QRectF area = bar();
    m_hue = hueAt(x - area.left(), area.width());
    update();
    emit huePicked(m_hue);
}

void HueBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pickAt(event->position().x());
}

void HueBar::mouseMoveEvent(QMouseEvent *event)
{
    // In a move event button() is always NoButton, so the held buttons are tested.
    if (event->buttons() & Qt::LeftButton)
        pickAt(event->position().x());
}

void HueBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = this->bar();
    QLinearGradient hues(bar.topLeft(), bar.topRight());
    // Between multiples of 60 degrees only one RGB channel changes, so linear blending gives the
    // pure hues. The remainder turns 360 into 0.
    for (int degrees = 0; degrees <= 360; degrees += 60)
        hues.setColorAt(degrees / 360.0, HsvColor{double(degrees % 360), 1, 1, 1}.toColor());
    painter.setPen(Qt::NoPen);
    painter.setBrush(hues);
    painter.drawRoundedRect(bar, barHeight / 2.0, barHeight / 2.0);
    // Left edge at hue/360 × width − 9, top at 2.
    const double left = bar.left() + m_hue / 360.0 * bar.width() - ColorThumb::side / 2;
    // Hue 180 on a bar from 9 to 309 centres the thumb at 159.
    ColorThumb::paint(painter, QPointF(left + ColorThumb::side / 2, 2 + ColorThumb::side / 2),
                      HsvColor{m_hue, 1, 1, 1}.toColor());
}
