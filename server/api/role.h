#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The four member roles and the route keys each holds by default. The codes
// are what the server stores and sends ("manager", …), never a translation.
namespace server {

enum class Role { Manager, Operator, Analyst, Guarantor };

QString roleCode(Role role);
std::optional<Role> roleFromCode(const QString &code);

// The default route set of a non-manager role. Managers hold every key.
const QStringList &defaultRoutes(Role role);
// The manager's route set (every screen; the manager also passes every
// "home:" key without listing it).
const QStringList &managerRoutes();
// What a manager may grant to each other role through its scope: the
// dashboard blocks and the screens that are not the manager's alone.
const QStringList &grantableRoutes();
// Keys a role scope always keeps when they are in the role's default set:
// the home screen, the requests, the documents and the unconfirmed writes.
const QStringList &alwaysKeptRoutes();

} // namespace server
