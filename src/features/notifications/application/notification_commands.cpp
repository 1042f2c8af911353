/*
 * Turns notification actions into calls on the repository: one read for the list, and one shared
 * write path that the three named actions enter with their own action word. Nothing is kept
 * between calls, and failures pass to the caller.
 */
#include "features/notifications/application/notification_commands.h"

#include "core/api/record_ids.h"
#include "core/api/repository.h"
#include "features/credit/application/answer_shapes.h"
#include "features/notifications/domain/notification_state.h"

namespace {

const QString kUnknownNotification = QStringLiteral("Notificação não encontrada.");

} // namespace

QCoro::Task<std::vector<Json>> NotificationCommands::list()
{
    const Json answer = co_await m_repository.get(QStringLiteral("/notifications?limit=100&offset=0"));
    co_return requireObjectList(answer);
}

QCoro::Task<> NotificationCommands::markRead(Json item)
{
    co_await change(std::move(item), QStringLiteral("read"));
}

QCoro::Task<> NotificationCommands::archive(Json item)
{
    co_await change(std::move(item), QStringLiteral("archive"));
}

QCoro::Task<> NotificationCommands::restore(Json item)
{
    co_await change(std::move(item), QStringLiteral("restore"));
}

QCoro::Task<> NotificationCommands::change(Json item, QString action)
{
    const QString id = notificationId(item);
    // Must come before the path is built, since the id becomes a path segment. For id 7 and "read"
    // the path is "/notifications/7/read".
    requireRecordId(id, kUnknownNotification);
    const QString path = QStringLiteral("/notifications/") + id + u'/' + action;
    co_await m_repository.write(QStringLiteral("PATCH"), path, Json::object());
}
