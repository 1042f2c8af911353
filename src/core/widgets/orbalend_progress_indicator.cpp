/*
 * Shows a spinner whose turn is driven by an endlessly looping animation. Each tick stores the
 * progress in m_value and requests a repaint, and paintEvent passes that value with the stroke and
 * current colour to SpinnerGeometry. Show and hide events start and stop the animation, so an
 * owner only has to show the widget.
 */
#include "core/widgets/orbalend_progress_indicator.h"

#include "core/widgets/spinner_geometry.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

OrbalendProgressIndicator::OrbalendProgressIndicator(double size, std::optional<double> strokeWidth,
                                                     std::optional<QColor> color, QWidget *parent)
    : QWidget(parent), m_size(size), m_strokeWidth(SpinnerGeometry::strokeWidth(size, strokeWidth)), m_color(color)
{
    setObjectName(QStringLiteral("orbalendProgressIndicator"));
    setAccessibleName(QStringLiteral("A carregar"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Rounded up so that a fractional size fits: 18.5 gives a box of 19, in which the circle is
    // still painted 18.5 wide.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    m_controller.setStartValue(0.0);
    m_controller.setEndValue(1.0);
    m_controller.setDuration(int(SpinnerGeometry::period.count()));
    // A count of -1 repeats until stop() is called.
    m_controller.setLoopCount(-1);
    connect(&m_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_value = value.toDouble();
        update();
    });
}

void OrbalendProgressIndicator::setColorRole(QPalette::ColorRole role)
{
    m_role = role;
    update();
}

void OrbalendProgressIndicator::setColor(std::optional<QColor> color)
{
    m_color = color;
    update();
}

// A colour of its own wins; otherwise the role is looked up at each call, so no palette colour is
// ever cached.
QColor OrbalendProgressIndicator::color() const
{
    // The active group: a spinner inside a disabled control (a busy form)
    // keeps its colour instead of greying out.
    return m_color.value_or(palette().color(QPalette::Active, m_role));
}

bool OrbalendProgressIndicator::isTurning() const
{
    return m_controller.state() == QAbstractAnimation::Running;
}

QSize OrbalendProgressIndicator::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void OrbalendProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A box smaller than the nominal size (a compact dialog) shrinks the
    // circle, not the stroke.
    const double side = qMin<double>(qMin(width(), height()), m_size);
    // Centres the circle in whatever box there is: a nominal 24 in a box of 20 by 30 gives a side
    // of 20, placed at (0, 5).
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    SpinnerGeometry::paint(painter, square, m_value, m_strokeWidth, color());
}

void OrbalendProgressIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event during a turn leaves the animation alone. After a hide the turn begins again at
    // 0, because stop() ends an animation instead of pausing it.
    if (m_controller.state() != QAbstractAnimation::Running)
        m_controller.start();
}

void OrbalendProgressIndicator::hideEvent(QHideEvent *event)
{
    // A spinner nobody sees costs no timer.
    m_controller.stop();
    QWidget::hideEvent(event);
}

void OrbalendProgressIndicator::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The palette colour is read while painting, so a repaint is all that a change needs.
    if (event->type() == QEvent::PaletteChange)
        update();
}
