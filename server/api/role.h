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

} // namespace server
