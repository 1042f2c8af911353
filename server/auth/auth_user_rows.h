#pragma once

#include "server/auth/auth_user.h"

#include <optional>

namespace server {
class Transaction;
}

// Reading accounts from auth_users, shared by the classes that need the
// account behind a token.
namespace auth {

std::optional<AuthUser> loadAuthUser(server::Transaction &tx, const QString &userId);
std::optional<AuthUser> loadAuthUserByEmail(server::Transaction &tx, const QString &normalizedEmail);

} // namespace auth
