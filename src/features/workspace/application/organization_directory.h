#pragma once

#include "core/domain/json.h"

#include <QCoroTask>
#include <QString>
#include <vector>

class Repository;

// The organisations the signed-in user belongs to, and the switch between them.
class OrganizationDirectory
{
public:
    // Not owned; must outlive every task started here.
    explicit OrganizationDirectory(Repository &repository) : m_repository(repository) {}

    // GET "/organizations/mine": copies of its objects; any other answer fails.
    QCoro::Task<std::vector<Json>> mine();
    // The trimmed name of the organisation with that id, empty when none.
    QCoro::Task<QString> nameOf(QString organizationId);
    // POST "/organizations/select" {"organizationId": id}, a durable write.
    QCoro::Task<Json> select(QString organizationId);

private:
    Repository &m_repository;
};
