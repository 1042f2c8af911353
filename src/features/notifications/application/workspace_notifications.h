#pragma once

#include "core/domain/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class Clock;
class WorkspaceHost;

// The page's list of notifications as this class sees it. The page owns the
// list (its controller's `notifications`); `replace` stores a new one and
// brings the page up to date with it (the bell follows).
struct NotificationListAccess
{
    std::function<std::vector<Json>()> current;
    std::function<void(std::vector<Json>)> replace;
};

// What the workspace page does with its notifications: the centre's load,
// and reading, archiving and restoring, each a durable write through the
// session's active repository followed by a local mark that stands until the
// next read brings the server's values. Every step after a wait checks that
// the page is still shown; when it is gone the call ends without touching it.
// A failed write reaches the caller and leaves the list unchanged.
class WorkspaceNotifications : public QObject
{
    Q_OBJECT

public:
    // `host` and `clock` are not owned; the page that implements `host` owns
    // this object (or outlives it).
    WorkspaceNotifications(WorkspaceHost &host, NotificationListAccess list, const Clock &clock,
                           QObject *parent = nullptr);

    std::vector<Json> current() const { return m_list.current(); }
    int unreadCount() const;

    // The centre's list: a fresh read that also becomes the page's list. When
    // the read fails, a copy of the page's list stands in for it; with an
    // empty page list the failure is passed on.
    QCoro::Task<std::vector<Json>> loadCenter();

    // Sends the read only for an unread item; answers the item as the page
    // now holds it (marked read), or unchanged when nothing was sent.
    QCoro::Task<Json> markRead(Json item);
    // Sends one read per unread item, in list order, each after the previous
    // answer; a failure ends the sequence there (the items sent before it
    // stay read on the server) and makes no local mark.
    QCoro::Task<> markAllRead();
    QCoro::Task<> archive(Json item);
    QCoro::Task<> restore(Json item);

    // The age text of a creation time, against the current time.
    QString time(const Json &value) const;

private:
    bool pageShown(const QPointer<QObject> &page) const;
    void markInList(const QString &id, const std::function<Json(Json)> &mark);

    WorkspaceHost &m_host;
    NotificationListAccess m_list;
    const Clock &m_clock;
};
