/*
 * Applies the theme once, then builds each entry's widget inside a page, lets the event loop run,
 * grabs the page and saves it as a PNG. An entry that fails is noted in the result and the loop
 * goes on to the next.
 */
#include "app/gallery/gallery_renderer.h"

#include "app/theme/widgets/active_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace {

constexpr int pageMargin = 24;

void settle(std::chrono::milliseconds duration)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (clock.elapsed() < duration.count());
}

} // namespace

GalleryRenderer::GalleryRenderer(QDir folder) : m_folder(std::move(folder)) {}

GalleryResult GalleryRenderer::render(const GalleryRegistry &registry, const AppTheme &theme,
                                      const QString &themeName)
{
    GalleryResult result;
    activeTheme().apply(theme);
    for (const GalleryEntry &entry : registry.entries()) {
        // The page around the widget, in the theme's background.
        auto page = std::make_unique<QWidget>();
        // The page counts as shown, so it is laid out and gets its events, but no window appears.
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(page.get());
        layout->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
        QWidget *widget = entry.make ? entry.make() : nullptr;
        if (!widget) {
            result.failures.append(QStringLiteral("%1: nothing was built").arg(entry.name));
            continue;
        }
        widget->setParent(page.get());
        widget->setFixedSize(entry.size);
        layout->addWidget(widget);
        // The margin counts on both sides: a widget of 520 by 110 gets a page of 568 by 158.
        page->resize(entry.size + QSize(2 * pageMargin, 2 * pageMargin));
        page->show();
        // Waits 30 ms even for an entry without a settling time, so that layout and zero-delay
        // timers get their turn before the grab.
        settle(std::max(entry.settle, std::chrono::milliseconds(30)));
        const QPixmap picture = page->grab();
        const QString path = m_folder.filePath(QStringLiteral("%1-%2.png").arg(entry.name, themeName));
        if (picture.isNull() || !picture.save(path, "PNG"))
            result.failures.append(QStringLiteral("%1: could not write %2").arg(entry.name, path));
        else
            result.written.append(path);
    }
    return result;
}
