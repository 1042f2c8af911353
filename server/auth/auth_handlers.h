#pragma once

#include "server/auth/auth_routes.h"
#include "server/http/answer.h"
#include "server/http/request.h"

// One function per "/auth/v1" route; registerAuthRoutes() binds them.
namespace auth {

// POST /auth/v1/token (grant_type password or refresh_token)
server::Answer handleToken(server::Request &request, const AuthServices &services);
// POST /auth/v1/recover
server::Answer handleRecover(server::Request &request, const AuthServices &services);
// GET /auth/v1/verify
server::Answer handleVerify(server::Request &request, const AuthServices &services);
// GET /auth/v1/user
server::Answer handleGetUser(server::Request &request, const AuthServices &services);
// PUT /auth/v1/user
server::Answer handlePutUser(server::Request &request, const AuthServices &services);
// POST /auth/v1/logout
server::Answer handleLogout(server::Request &request, const AuthServices &services);
// GET /auth/v1/_outbox
server::Answer handleOutbox(server::Request &request, const AuthServices &services);

} // namespace auth
