/*
 * Runs the notification actions of the workspace page as coroutines: each sends its write, waits
 * for the answer and only then marks the page's list. The list stays with the page and is reached
 * through the two access functions, so a change is made on a copy and handed back whole. Since the
 * page or this object may be destroyed during a wait, guards are taken before it and tested after
 * it, `self` first, because the members may be used only while it is set.
 */
#include "features/notifications/application/workspace_notifications.h"

#include "core/domain/clock.h"
#include "features/notifications/application/notification_commands.h"
#include "features/notifications/domain/notification_age.h"
#include "features/notifications/domain/notification_state.h"
#include "features/workspace/application/workspace_host.h"

#include <exception>

WorkspaceNotifications::WorkspaceNotifications(WorkspaceHost &host, NotificationListAccess list, const Clock &clock,
                                               QObject *parent)
    : QObject(parent), m_host(host), m_list(std::move(list)), m_clock(clock)
{
}

int WorkspaceNotifications::unreadCount() const
{
    return unreadNotificationCount(m_list.current());
}

bool WorkspaceNotifications::pageShown(const QPointer<QObject> &page) const
{
    // Callers test their own `self` guard first, since this reads a member. The page may still
    // exist yet no longer be mounted, hence both tests.
    return page && m_host.mounted();
}

void WorkspaceNotifications::markInList(const QString &id, const std::function<Json(Json)> &mark)
{
    // Works on the list as it is now, not as it was before the write. With no matching id the page
    // is not given a list at all, which spares it a needless refresh.
    std::vector<Json> items = m_list.current();
    if (markById(items, id, mark))
        m_list.replace(std::move(items));
}

QCoro::Task<std::vector<Json>> WorkspaceNotifications::loadCenter()
{
    const QPointer<WorkspaceNotifications> self = this;
    const QPointer<QObject> page = m_host.lifetime();
    // The failure is held instead of thrown at once so that the check for a vanished page comes
    // first: with nobody left, a failed read ends quietly with an empty list.
    std::exception_ptr failure;
    std::vector<Json> items;
    try {
        NotificationCommands commands(m_host.api());
        items = co_await commands.list();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !page)
        co_return items;   // nobody left to show it to
    if (failure) {
        std::vector<Json> kept = m_list.current();
        if (kept.empty())
            std::rethrow_exception(failure);
        co_return kept;
    }
    // When the page exists but is not mounted, the caller still gets the fresh items and the
    // page's list stays as it was.
    if (m_host.mounted())
        m_list.replace(items);
    co_return items;
}

QCoro::Task<Json> WorkspaceNotifications::markRead(Json item)
{
    // Archived items that were never read pass this test too, so opening one sends the write.
    if (!showsAsUnread(item))
        co_return item;
    const QPointer<WorkspaceNotifications> self = this;
    const QPointer<QObject> page = m_host.lifetime();
    {
        NotificationCommands commands(m_host.api());
        co_await commands.markRead(item);
    }
    if (!self)
        co_return item;
    // One instant serves both the list entry and the returned item, so their stamps agree. The
    // item comes back marked even when the page is no longer shown, since the write has succeeded
    // by then.
    const QDateTime now = m_clock.nowUtc();
    if (pageShown(page))
        markInList(notificationId(item), [now](Json entry) { return markedRead(std::move(entry), now); });
    co_return markedRead(std::move(item), now);
}

QCoro::Task<> WorkspaceNotifications::markAllRead()
{
    const QPointer<WorkspaceNotifications> self = this;
    const QPointer<QObject> page = m_host.lifetime();
    // A separate copy to walk through, because the page may replace its list while a write is
    // waiting. Archived items are left out.
    std::vector<Json> unread;
    for (const Json &item : m_list.current()) {
        if (isUnreadNotification(item))
            unread.push_back(item);
    }
    for (const Json &item : unread) {
        // Tested before each send, so closing the page leaves the remaining items unsent and the
        // host is not touched after it is gone.
        if (!self || !page)
            co_return;
        NotificationCommands commands(m_host.api());   // the active repository, looked up anew
        co_await commands.change(item, QStringLiteral("read"));
    }
    if (!self || !pageShown(page))
        co_return;
    const QDateTime now = m_clock.nowUtc();
    // Fetched again because the waits may have brought a new list; entries that already carry a
    // read time keep it.
    std::vector<Json> items = m_list.current();
    for (Json &entry : items)
        entry = markedRead(std::move(entry), now);
    m_list.replace(std::move(items));
}

QCoro::Task<> WorkspaceNotifications::archive(Json item)
{
    const QPointer<WorkspaceNotifications> self = this;
    const QPointer<QObject> page = m_host.lifetime();
    {
        NotificationCommands commands(m_host.api());
        co_await commands.archive(item);
    }
    // Reached only after the write succeeded; a failure leaves at the wait above, before any mark.
    if (!self || !pageShown(page))
        co_return;
    const QDateTime now = m_clock.nowUtc();
    markInList(notificationId(item), [now](Json entry) { return markedArchived(std::move(entry), now); });
}

QCoro::Task<> WorkspaceNotifications::restore(Json item)
{
    const QPointer<WorkspaceNotifications> self = this;
    const QPointer<QObject> page = m_host.lifetime();
    {
        NotificationCommands commands(m_host.api());
        co_await commands.restore(item);
    }
    if (!self || !pageShown(page))
        co_return;
    markInList(notificationId(item), [](Json entry) { return markedRestored(std::move(entry)); });
}

QString WorkspaceNotifications::time(const Json &value) const
{
    return notificationAge(value, m_clock.nowUtc());
}
