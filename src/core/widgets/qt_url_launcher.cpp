/*
 * Refuses empty or invalid addresses, and otherwise returns QDesktopServices::openUrl's own
 * answer.
 */
#include "core/widgets/qt_url_launcher.h"

#include <QDesktopServices>

QCoro::Task<bool> QtUrlLauncher::open(QUrl url)
{
    if (!url.isValid() || url.isEmpty())
        co_return false;
    co_return QDesktopServices::openUrl(url);
}
