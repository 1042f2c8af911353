/*
 * Derives a notification's state from two fields of its record, "read_at" and "archived_at", where
 * null means it has not happened. The filters, the counts and the badge build on these tests, so
 * they agree on what unread and archived mean. The marking functions take a record by value and
 * return the changed copy; the caller has to put it back into its list.
 */
#include "features/notifications/domain/notification_state.h"

#include "core/domain/json_reading.h"

#include <algorithm>

namespace {

// Null (or absent) is the only "not yet": the server writes an instant.
bool isNull(const Json &item, const char *key)
{
    return fieldOf(item, key).is_null();
}

} // namespace

bool isUnreadNotification(const Json &item)
{
    return isNull(item, "read_at") && isNull(item, "archived_at");
}

bool isArchivedNotification(const Json &item)
{
    return !isNull(item, "archived_at");
}

bool showsAsUnread(const Json &item)
{
    return isNull(item, "read_at");
}

int unreadNotificationCount(const std::vector<Json> &items)
{
    // Uses the same test as the Unread filter, so the bell's count and that filter's count are
    // equal for the same list.
    return int(std::count_if(items.cbegin(), items.cend(), isUnreadNotification));
}

QString notificationBadgeText(int unread)
{
    if (unread <= 0)
        return {};
    // 99 shows as "99" and 100 as "99+".
    return unread > 99 ? QStringLiteral("99+") : QString::number(unread);
}

QString notificationTitle(const Json &item)
{
    return readText(item, "title", QStringLiteral("Notificação"));
}

QString notificationBody(const Json &item)
{
    return readText(item, "body");
}

QString notificationId(const Json &item)
{
    // The write path and markById() both take the id from here, so the record sent and the record
    // marked are the same one.
    return readText(item, "id");
}

QString notificationCategory(const Json &item)
{
    return readText(item, "category");
}

QString notificationFilterKey(NotificationFilter filter)
{
    switch (filter) {
    case NotificationFilter::Unread:
        return QStringLiteral("unread");
    case NotificationFilter::Archived:
        return QStringLiteral("archived");
    case NotificationFilter::All:
        break;
    }
    return QStringLiteral("all");
}

bool passesNotificationFilter(const Json &item, NotificationFilter filter)
{
    switch (filter) {
    case NotificationFilter::Unread:
        return isUnreadNotification(item);
    case NotificationFilter::Archived:
        return isArchivedNotification(item);
    case NotificationFilter::All:
        break;
    }
    // "All" leaves archived items out: with one unread, one read and one archived item, All counts
    // 2, Unread 1 and Archived 1.
    return !isArchivedNotification(item);
}

std::vector<Json> filteredNotifications(const std::vector<Json> &items, NotificationFilter filter)
{
    std::vector<Json> kept;
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(kept),
                 [filter](const Json &item) { return passesNotificationFilter(item, filter); });
    return kept;
}

int notificationFilterCount(const std::vector<Json> &items, NotificationFilter filter)
{
    return int(std::count_if(items.cbegin(), items.cend(),
                             [filter](const Json &item) { return passesNotificationFilter(item, filter); }));
}

QString notificationStamp(const QDateTime &now)
{
    // Converted to UTC first, so 10:00 at +01:00 is written as 09:00:00.000Z whatever zone `now`
    // came in.
    return now.toUTC().toString(Qt::ISODateWithMs);
}

Json markedRead(Json item, const QDateTime &now)
{
    // The first read time is kept, so marking twice changes nothing. A value that is not an object
    // comes back untouched, as it has no field to set.
    if (item.is_object() && isNull(item, "read_at"))
        item["read_at"] = notificationStamp(now).toStdString();
    return item;
}

Json markedArchived(Json item, const QDateTime &now)
{
    if (!item.is_object())
        return item;
    // Taken once so that both fields carry the identical instant when an unread item is archived.
    // An earlier archive time is overwritten, an earlier read time is not.
    const std::string stamp = notificationStamp(now).toStdString();
    item["archived_at"] = stamp;
    if (isNull(item, "read_at"))
        item["read_at"] = stamp;
    return item;
}

Json markedRestored(Json item)
{
    // Null counts as not archived for every test above. An item that was unread when
    // markedArchived() stamped it comes back as read, so restoring it does not raise the unread
    // count.
    if (item.is_object())
        item["archived_at"] = nullptr;
    return item;
}

NotificationIconKind notificationIconKind(const QString &category)
{
    if (category == QLatin1String("overdue") || category == QLatin1String("compliance"))
        return NotificationIconKind::Warning;
    if (category == QLatin1String("document") || category == QLatin1String("approval"))
        return NotificationIconKind::Document;
    // Any other category, an empty one included, gets this icon; the comparisons above are
    // case-sensitive.
    return NotificationIconKind::Check;
}
