#pragma once

#include "core/domain/json.h"

#include <QCoroTask>
#include <QString>
#include <vector>

class Repository;

// The REST calls of the notifications. Read, archive and restore are ordinary
// durable writes: while one is unanswered it is the user's one unconfirmed
// write.
class NotificationCommands
{
public:
    // `repository` is not owned and must outlive every call.
    explicit NotificationCommands(Repository &repository) : m_repository(repository) {}

    // The 100 latest, archived ones included; the answer must be a list of
    // objects.
    QCoro::Task<std::vector<Json>> list();

    QCoro::Task<> markRead(Json item);
    QCoro::Task<> archive(Json item);
    QCoro::Task<> restore(Json item);

    // PATCH "/notifications/<id>/<action>" with an empty object. The id is
    // checked before it goes into the path.
    QCoro::Task<> change(Json item, QString action);

private:
    Repository &m_repository;
};
