#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <chrono>
#include <cstdio>

// The yardstick of the start-up bench: an empty window of the application's
// size that prints "first-paint-ns <monotonic clock in ns>" after its first
// paint and quits, like the application does under
// ORBALEND_EXIT_AFTER_FIRST_PAINT=1.

namespace {

class BareWindow final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        if (m_painted)
            return;
        m_painted = true;
        QMetaObject::invokeMethod(
            qApp,
            [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("first-paint-ns %lld\n",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    BareWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(1280, 820);
    window.show();
    return application.exec();
}
