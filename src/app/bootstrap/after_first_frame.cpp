/*
 * Delays a callback until a window has started painting, using an application-wide event filter
 * that is a child of that window and removes itself after the first match.
 */
#include "app/bootstrap/after_first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Watches the application's paint events until one reaches the window.
class FirstFrameWatch final : public QObject
{
public:
    FirstFrameWatch(QWidget &window, std::function<void()> then)
        : QObject(&window), m_window(&window), m_then(std::move(then))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Comparing top-level windows lets a paint of any child widget count.
        if (event->type() != QEvent::Paint || !watched->isWidgetType()
            || static_cast<QWidget *>(watched)->window() != m_window)
            return false;
        QCoreApplication::instance()->removeEventFilter(this);
        // Queued: the rest of the frame is painted and handed over first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The callback runs from a local, so it may even destroy the window, and this
                // object with it; nothing here touches the object afterwards.
                const std::function<void()> then = std::move(m_then);
                deleteLater();
                then();
            },
            Qt::QueuedConnection);
        // Returning false lets the paint event carry on to its widget.
        return false;
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_then;
};

} // namespace

void afterFirstFrame(QWidget &window, std::function<void()> then)
{
    new FirstFrameWatch(window, std::move(then));
}
