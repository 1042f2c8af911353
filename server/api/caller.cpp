/*
 * Answers what a request's user may do, from the identity and optional membership given at
 * construction. The role and route checks go through isActiveMember(), so a pending or inactive
 * member fails them whatever the role, while membership() and displayName() only need a membership
 * to exist.
 */
#include "server/api/caller.h"

#include "server/http/http_error.h"

#include <algorithm>

namespace server {

Caller::Caller(QString userId, QString email, QString sessionId, std::optional<Membership> membership)
    : m_userId(std::move(userId))
    , m_email(std::move(email))
    , m_sessionId(std::move(sessionId))
    , m_membership(std::move(membership))
{
}

const Membership &Caller::membership() const
{
    if (!m_membership)
        throw Forbidden();
    return *m_membership;
}

QString Caller::displayName() const
{
    if (m_membership && !m_membership->name.isEmpty())
        return m_membership->name;
    return m_email;
}

bool Caller::holds(const QString &routeKey) const
{
    if (!isActiveMember())
        return false;
    return m_membership->role == Role::Manager || m_membership->routes.contains(routeKey);
}

bool Caller::hasRole(std::initializer_list<Role> roles) const
{
    return isActiveMember() && std::find(roles.begin(), roles.end(), m_membership->role) != roles.end();
}

void Caller::requireRole(std::initializer_list<Role> roles) const
{
    if (!hasRole(roles))
        throw Forbidden();
}

void Caller::requireWrite(std::initializer_list<Role> roles, const QString &widenedBy) const
{
    if (hasRole(roles))
        return;
    // holds() is true for every active manager, so naming a route key here also admits managers
    // that `roles` leaves out.
    if (!widenedBy.isEmpty() && holds(widenedBy))
        return;
    throw Forbidden();
}

} // namespace server
