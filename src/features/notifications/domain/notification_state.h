#pragma once

#include "core/domain/json.h"

#include <QDateTime>
#include <QString>
#include <vector>

// A notification is the server's record, kept as it came. These read its
// states and make the local marks that stand in for the server's answer
// until the next read replaces the record.

// Neither read nor archived: what the bell counts and "Novas" lists.
bool isUnreadNotification(const Json &item);
bool isArchivedNotification(const Json &item);
// Not read yet, archived or not: the highlight and tap-to-read of a row.
bool showsAsUnread(const Json &item);

int unreadNotificationCount(const std::vector<Json> &items);
// The bell's badge: the count up to 99, then "99+"; empty for none.
QString notificationBadgeText(int unread);

// "Notificação" when the record has no title.
QString notificationTitle(const Json &item);
QString notificationBody(const Json &item);
QString notificationId(const Json &item);
QString notificationCategory(const Json &item);

enum class NotificationFilter { All, Unread, Archived };

// "all", "unread", "archived".
QString notificationFilterKey(NotificationFilter filter);
bool passesNotificationFilter(const Json &item, NotificationFilter filter);
// The items that pass, in list order.
std::vector<Json> filteredNotifications(const std::vector<Json> &items, NotificationFilter filter);
int notificationFilterCount(const std::vector<Json> &items, NotificationFilter filter);

// The instant text the local marks stamp (UTC, ISO 8601 with milliseconds).
QString notificationStamp(const QDateTime &now);
// "read_at" set to now; unchanged when it was already read.
Json markedRead(Json item, const QDateTime &now);
// "archived_at" set to now, and "read_at" too when it was still unread.
Json markedArchived(Json item, const QDateTime &now);
// "archived_at" cleared; "read_at" stays as it was.
Json markedRestored(Json item);

// Applies `mark` to every item of `items` with the id of `item` (by id, since
// the page may have re-read its list while the write ran). False when none.
template<typename Mark>
bool markById(std::vector<Json> &items, const QString &id, Mark mark)
{
    bool found = false;
    for (Json &entry : items) {
        if (!id.isEmpty() && notificationId(entry) == id) {
            entry = mark(std::move(entry));
            found = true;
        }
    }
    return found;
}

// The icon a category stands for.
enum class NotificationIconKind { Warning, Document, Check };
NotificationIconKind notificationIconKind(const QString &category);
