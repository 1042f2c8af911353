/*
 * Fades out a still picture of a widget laid over that widget as a child. start() takes the
 * picture and retires earlier fades, and the constructor then runs an animation whose values
 * become the opacity that paintEvent() uses. An event filter on the target keeps the overlay at
 * the target's size.
 */
#include "core/widgets/cross_fade_overlay.h"

#include <QEvent>
#include <QPainter>

namespace cross_fade {

double opacityAt(std::chrono::milliseconds elapsed, std::chrono::milliseconds duration)
{
    // Handled first because the division below needs a duration above zero.
    if (duration.count() <= 0)
        return 0;
    return 1.0 - qBound(0.0, double(elapsed.count()) / double(duration.count()), 1.0);
}

} // namespace cross_fade

CrossFadeOverlay *CrossFadeOverlay::start(QWidget *target, std::chrono::milliseconds duration)
{
    if (!target || !target->isVisible() || duration.count() <= 0)
        return nullptr;
    const QList<CrossFadeOverlay *> running = target->findChildren<CrossFadeOverlay *>(Qt::FindDirectChildrenOnly);
    // The picture holds the running fades as they look now.
    QPixmap picture = target->grab();
    // Hidden at once because deleteLater() waits for the event loop, and until then the old fades
    // would still be drawn as well as being in the picture.
    for (CrossFadeOverlay *overlay : running) {
        overlay->hide();
        overlay->deleteLater();
    }
    return new CrossFadeOverlay(target, std::move(picture), duration);
}

CrossFadeOverlay::CrossFadeOverlay(QWidget *target, QPixmap picture, std::chrono::milliseconds duration)
    : QWidget(target), m_picture(std::move(picture)), m_duration(duration)
{
    setObjectName(QStringLiteral("crossFadeOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(target->rect());
    target->installEventFilter(this);
    // The animated value is the elapsed time in milliseconds, not the opacity: 50 of 200 gives
    // 0.75.
    m_fade.setStartValue(0);
    m_fade.setEndValue(int(duration.count()));
    m_fade.setDuration(int(duration.count()));
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &elapsed) {
        m_opacity = cross_fade::opacityAt(std::chrono::milliseconds(elapsed.toInt()), m_duration);
        update();
    });
    connect(&m_fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
    raise();
    show();
    m_fade.start();
}

void CrossFadeOverlay::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, m_picture);
}

bool CrossFadeOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is only observed, so the target still handles its own resize.
    return false;
}
