/*
 * Shows a spinner turned by a looping animation from 0 to 1, whose latest value paintEvent() hands
 * to SpinnerGeometry. The animation starts in showEvent() and stops in hideEvent(), so it needs no
 * call from the owner. Stroke width and colour are settled at construction; a later change of the
 * brand's palette does not reach them.
 */
#include "app/theme/widgets/orbalend_progress_indicator.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/spinner_geometry.h"

#include <QPainter>
#include <cmath>

OrbalendProgressIndicator::OrbalendProgressIndicator(double size, std::optional<double> strokeWidth,
                                                     std::optional<QColor> color, QWidget *parent)
    : QWidget(parent),
      m_size(size),
      m_strokeWidth(SpinnerGeometry::strokeWidth(size, strokeWidth)),
      m_color(color.value_or(brandNotifiers().brandPalette.value().primary))
{
    setObjectName(QStringLiteral("orbalendProgressIndicator"));
    setAccessibleName(QStringLiteral("A carregar"));
    setAttribute(Qt::WA_TranslucentBackground);
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    m_controller.setStartValue(0.0);
    m_controller.setEndValue(1.0);
    m_controller.setDuration(int(SpinnerGeometry::period.count()));
    // A loop count of -1 repeats until stop() is called.
    m_controller.setLoopCount(-1);
    connect(&m_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_value = value.toDouble();
        update();
    });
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
    // The exact size is used here, not the rounded-up side of the widget.
    SpinnerGeometry::paint(painter, QRectF(0, 0, m_size, m_size), m_value, m_strokeWidth, m_color);
}

void OrbalendProgressIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event that finds the spinner turning leaves it alone; after a hide, start() begins
    // again from 0.
    if (m_controller.state() != QAbstractAnimation::Running)
        m_controller.start();
}

void OrbalendProgressIndicator::hideEvent(QHideEvent *event)
{
    // A spinner nobody sees costs no timer.
    m_controller.stop();
    QWidget::hideEvent(event);
}
