#include "app/bootstrap/settled_show.h"

#include <QPointer>
#include <QWidget>

void showSettled(QWidget &window)
{
    window.setUpdatesEnabled(false);
    window.show();
    // Queued behind the layout requests of the show; the repaint that turning
    // updates on asks for comes after any layout those requests ask for in
    // turn (updates are posted at low priority).
    QMetaObject::invokeMethod(
        &window, [shown = QPointer<QWidget>(&window)] {
            if (shown)
                shown->setUpdatesEnabled(true);
        },
        Qt::QueuedConnection);
}
