/*
 * Draws a ring segment that turns once every 900 ms while the widget is shown. Show and hide
 * events start and stop the animation, its value changes request repaints, and paintEvent() reads
 * the current angle straight from it.
 */
#include "core/widgets/busy_spinner.h"

#include <QConicalGradient>
#include <QPainter>

BusySpinner::BusySpinner(int diameter, qreal stroke, QWidget *parent)
    : QWidget(parent), m_diameter(diameter), m_stroke(stroke)
{
    setFixedSize(diameter, diameter);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(900);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void BusySpinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void BusySpinner::showEvent(QShowEvent *)
{
    m_turn.start();
}

void BusySpinner::hideEvent(QHideEvent *)
{
    m_turn.stop();
}

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color.isValid() ? m_color : palette().color(QPalette::Highlight);
    // Half the pen's width falls outside the path it follows, so the ring is pulled in: a stroke
    // of 4 gives an inset of 2.5.
    const qreal inset = m_stroke / 2 + 0.5;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const qreal angle = m_turn.currentValue().toDouble();

    QConicalGradient sweep(ring.center(), -angle);
    QColor tail = color;
    tail.setAlpha(0);
    // The arc runs clockwise from the start angle, so its leading end sits at
    // gradient position 0.25: full colour there, fading towards the start.
    sweep.setColorAt(0.0, color);
    sweep.setColorAt(0.25, color);
    sweep.setColorAt(1.0, tail);
    painter.setPen(QPen(QBrush(sweep), m_stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, negative being clockwise: at angle 90 the arc
    // starts at -1440 and spans -4320.
    painter.drawArc(ring, int(-angle * 16), int(-270 * 16));
}
