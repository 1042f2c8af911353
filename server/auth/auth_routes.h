#pragma once

#include "server/auth/auth_store.h"

#include <QString>
#include <functional>

namespace server {
class Database;
class Router;
class Transaction;
} // namespace server

// The "/auth/v1" routes: the hosted authentication service's public REST
// protocol, as far as the client uses it.
//
//   POST /auth/v1/token?grant_type=password        sign-in
//   POST /auth/v1/token?grant_type=refresh_token   refresh (rotates)
//   POST /auth/v1/recover                          recovery mail
//   GET  /auth/v1/verify                           one-time link → 303 with tokens
//   GET  /auth/v1/user                             current user
//   PUT  /auth/v1/user                             new password
//   POST /auth/v1/logout                           sign-out (local or global)
//   GET  /auth/v1/_outbox                          outbox of one address (test mode only)
//
// Every call but the link carries "apikey"; errors are
// {"code", "error_code", "msg"}. Each handler runs its own transactions and
// does the slow password work outside them.
namespace auth {

struct AuthServices
{
    server::Database &database;   // not owned
    const AuthStore &store;       // not owned
    // The sender name of a user's recovery mail (the institution of the
    // user's current organisation, see senderNameOf()); defaultSenderName()
    // when not set.
    std::function<QString(server::Transaction &, const QString &userId)> senderNameOfUser;
};

// `services` must outlive the router's use.
void registerAuthRoutes(server::Router &router, const AuthServices &services);

} // namespace auth
