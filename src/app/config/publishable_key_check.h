#pragma once

#include <QString>
#include <optional>

// Whether a key may be built into the client: a publishable key of the
// authentication service, or a JSON Web Token whose payload role is "anon".
// A service-role key would give every copy of the client full power over the
// service, so it is refused by name. Gives the problem in the words start-up
// shows, or nothing.
std::optional<QString> publishableKeyProblem(const QString &key);

// The prefix of the authentication service's publishable keys.
inline constexpr char publishableKeyPrefix[] = "sb_publishable_";
