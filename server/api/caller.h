#pragma once

#include "server/api/role.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>

// Who a "/v1" request acts for: the auth user of the bearer token and, for
// member routes, the membership in the current organisation (never taken
// from a body or a query). Every handler authorises through it.
namespace server {

struct Membership
{
    QString id;
    QString organizationId;
    QString organizationName;
    QString name;
    QString email;
    QString phone;   // "" when none
    bool hasPhone = false;
    Role role = Role::Operator;
    QString status;   // "active", "pending" or "inactive"
    QStringList routes;   // route keys in force for a non-manager
};

class Caller
{
public:
    Caller(QString userId, QString email, QString sessionId, std::optional<Membership> membership);

    const QString &userId() const { return m_userId; }
    const QString &email() const { return m_email; }
    const QString &sessionId() const { return m_sessionId; }
    // Whether the caller has a membership in a current organisation at all.
    bool hasMembership() const { return m_membership.has_value(); }
    bool isActiveMember() const { return m_membership && m_membership->status == u"active"; }
    // The membership; throws Forbidden when there is none (routes for any
    // authenticated user must check hasMembership() first).
    const Membership &membership() const;
    const QString &organizationId() const { return membership().organizationId; }
    Role role() const { return membership().role; }
    // The name under which audit entries and records show the caller.
    QString displayName() const;

    // Managers hold every route key; other roles the keys in force.
    bool holds(const QString &routeKey) const;
    bool hasRole(std::initializer_list<Role> roles) const;

    // 403 "Não possui permissão para esta operação." unless the caller's
    // role is one of `roles`.
    void requireRole(std::initializer_list<Role> roles) const;
    // The write rights of a route: one of the default `roles`, or, when
    // `widenedBy` is given, a role scope that grants that route key.
    void requireWrite(std::initializer_list<Role> roles, const QString &widenedBy = {}) const;

private:
    QString m_userId;
    QString m_email;
    QString m_sessionId;
    std::optional<Membership> m_membership;
};

} // namespace server
