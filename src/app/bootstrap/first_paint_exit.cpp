/*
 * Times the first paint of the sign-in page by listening to the root's page changes and then
 * filtering that page's events. A paint event queues the reading of the clock, the printing and
 * the quitting, while a wrong page ends the run at once with code 2. One flag, set by whichever
 * outcome comes first, lets only one of them happen. Pages shown before this object exists go
 * unseen, so it must be created before the root leaves its first state.
 */
#include "app/bootstrap/first_paint_exit.h"

#include "app/bootstrap/root.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QMetaEnum>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {

// The frame as the window system got it (not painted again), for comparing
// the look of two builds' first frames.
void saveFrame(const QPointer<QWidget> &window)
{
    const QString path = qEnvironmentVariable("ORBALEND_FIRST_PAINT_IMAGE");
    if (path.isEmpty() || !window)
        return;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(window->winId()).save(path))
        std::fprintf(stderr, "first paint: the frame could not be saved to %s\n", qPrintable(path));
}

} // namespace

bool FirstPaintExit::requested()
{
    return qEnvironmentVariable("ORBALEND_EXIT_AFTER_FIRST_PAINT") == QLatin1String("1");
}

FirstPaintExit::FirstPaintExit(Root &root) : QObject(&root), m_root(root)
{
    connect(&root, &Root::pageChanged, this, &FirstPaintExit::onPageChanged);
}

void FirstPaintExit::onPageChanged()
{
    if (m_done)
        return;
    switch (m_root.showing()) {
    case Root::Showing::Nothing:
    case Root::Showing::Progress:
        // Neither state settles the outcome; a later page change decides.
        return;
    case Root::Showing::SignIn:
        m_page = m_root.currentPage();
        if (m_page)
            m_page->installEventFilter(this);
        return;
    case Root::Showing::ConnectionError:
    case Root::Showing::PasswordSetup:
    case Root::Showing::Workspace:
        m_done = true;
        std::fprintf(stderr, "first paint: the sign-in page was not shown (%s)\n",
                     QMetaEnum::fromType<Root::Showing>().valueToKey(int(m_root.showing())));
        QCoreApplication::exit(2);
        return;
    }
}

bool FirstPaintExit::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_done && watched == m_page && event->type() == QEvent::Paint) {
        // Set before the call is queued, so a second paint arriving in between cannot queue
        // another reading.
        m_done = true;
        // Queued: the clock is read once this paint has reached the window.
        QMetaObject::invokeMethod(
            qApp,
            [window = QPointer<QWidget>(m_root.window())] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("first-paint-ns %lld\n",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                // The measurement leaves the buffer before the frame is grabbed and written, which
                // may take a while.
                std::fflush(stdout);
                saveFrame(window);
                QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
    }
    // The event is only observed: it goes on to the page, which still paints itself.
    return QObject::eventFilter(watched, event);
}
