#pragma once

#include "core/domain/json.h"

#include <QCoroTask>

class Repository;

// Changes the signed-in user's own profile (name, e-mail, phone; the server
// ignores anything else).
class AccountCommands
{
public:
    // `repository` is not owned.
    explicit AccountCommands(Repository &repository) : m_repository(repository) {}

    // The server's answer to PATCH "/me" with `changes`.
    QCoro::Task<Json> updateProfile(Json changes);

private:
    Repository &m_repository;
};
