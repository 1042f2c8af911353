#include "features/notifications/presentation/show_notification_center.h"

#include "core/domain/errors.h"
#include "features/notifications/application/workspace_notifications.h"
#include "features/notifications/presentation/notification_icons.h"

#include <QCoroFuture>
#include <QPromise>
#include <memory>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The drop-down that holds the centre: a borderless pop-up that closes on a
// click outside and on Esc, and deletes itself when closed.
class CentreMenu : public QWidget
{
public:
    explicit CentreMenu(QWidget *window) : QWidget(window, Qt::Popup | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("notificationCenterMenu"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

} // namespace

NotificationCenterActions notificationCenterActions(WorkspaceNotifications &notifications)
{
    // The centre may outlive the page by a turn of the event loop: a call
    // after the page went fails like a lost answer instead of touching it.
    const QPointer<WorkspaceNotifications> target = &notifications;
    const auto live = [target]() -> WorkspaceNotifications & {
        if (!target)
            throw StateError(QStringLiteral("O espaço de trabalho foi fechado."));
        return *target;
    };
    NotificationCenterActions actions;
    actions.load = [live]() { return live().loadCenter(); };
    actions.markRead = [live](Json item) { return live().markRead(std::move(item)); };
    actions.markAllRead = [live]() { return live().markAllRead(); };
    actions.archive = [live](Json item) { return live().archive(std::move(item)); };
    actions.restore = [live](Json item) { return live().restore(std::move(item)); };
    actions.time = [target](Json value) { return target ? target->time(value) : QString(); };
    actions.icon = [](QString category) { return notification_icons::forCategory(category); };
    return actions;
}

QPoint notificationCenterPosition(const QRect &window)
{
    return QPoint(window.right() + 1 - 16 - NotificationCenterPopup::panelWidth, window.top() + 64);
}

QCoro::Task<> showNotificationCenter(QPointer<QWidget> window, NotificationCenterActions actions)
{
    if (!window)
        co_return;
    QPointer<CentreMenu> menu = new CentreMenu(window->window());
    auto *centre = new NotificationCenterPopup(std::move(actions), menu);
    menu->layout()->addWidget(centre);
    QObject::connect(centre, &NotificationCenterPopup::closeRequested, menu.data(), &QWidget::close);
    const QWidget *top = window->window();
    const QRect frame(top->mapToGlobal(QPoint(0, 0)), top->size());
    menu->move(notificationCenterPosition(frame));
    // Awaited through a promise: a signal awaiter would watch the menu through
    // a guard that its own destruction clears before `destroyed` is sent.
    auto closed = std::make_shared<QPromise<void>>();
    closed->start();
    QObject::connect(menu.data(), &QObject::destroyed, [closed] { closed->finish(); });
    menu->show();
    co_await closed->future();
}
