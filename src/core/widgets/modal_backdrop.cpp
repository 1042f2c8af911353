/*
 * Dims a host widget behind a dialog and swallows the mouse input that lands on it.
 * setRouteValue() turns a position between 0 and 1 into the painted opacity; leave() runs that
 * position back to 0, after which the backdrop deletes itself. Callers must not keep using the
 * pointer after leave().
 */
#include "core/widgets/modal_backdrop.h"

#include "core/widgets/modal_motion.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

ModalBackdrop::ModalBackdrop(QWidget *host, double fullOpacity) : QWidget(host), m_fullOpacity(fullOpacity)
{
    setObjectName(QStringLiteral("modalBackdrop"));
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(host->rect());
    // As a plain child the backdrop isn't resized with the host, so it watches the host's resize
    // events.
    host->installEventFilter(this);
    raise();
    show();
    connect(&m_exit, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setRouteValue(value.toDouble(), true); });
    connect(&m_exit, &QVariantAnimation::finished, this, &QObject::deleteLater);
}

void ModalBackdrop::setRouteValue(double value, bool closing)
{
    m_value = qBound(0.0, value, 1.0);
    m_opacity = m_fullOpacity * modal_motion::routeCurve(m_value, closing);
    update();
}

void ModalBackdrop::leave(std::chrono::milliseconds duration)
{
    // A second call would restart the exit or schedule it anew.
    if (m_leaving)
        return;
    m_leaving = true;
    if (duration.count() <= 0 || m_value <= 0) {
        // Deletion waits for the event loop, so the backdrop is hidden at once.
        setRouteValue(0, true);
        hide();
        deleteLater();
        return;
    }
    // A dialog closed halfway through its opening leaves from where it was.
    m_exit.setStartValue(m_value);
    m_exit.setEndValue(0.0);
    // The time shrinks with the distance left: from 0.5, a duration of 200 ms becomes 100 ms,
    // which keeps the speed the same.
    m_exit.setDuration(int(double(duration.count()) * m_value));
    m_exit.start();
}

void ModalBackdrop::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    QColor dim(Qt::black);
    dim.setAlphaF(float(m_opacity));
    painter.fillRect(rect(), dim);
}

bool ModalBackdrop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // False lets the host still handle its own event.
    return false;
}

void ModalBackdrop::mousePressEvent(QMouseEvent *event)
{
    // The barrier does not close the dialog; it only keeps the click.
    event->accept();
}

void ModalBackdrop::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ModalBackdrop::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

// An ignored wheel event would pass on to the host and could scroll the content under the dialog.
void ModalBackdrop::wheelEvent(QWheelEvent *event)
{
    event->accept();
}
