/*
 * Binds each "/auth/v1" method and path to its handler. The lambdas add nothing of their own: they
 * pass the request on together with the shared services.
 */
#include "server/auth/auth_routes.h"

#include "server/auth/auth_handlers.h"
#include "server/http/router.h"

namespace auth {

void registerAuthRoutes(server::Router &router, const AuthServices &services)
{
    using server::Method;
    using server::Request;
    // Each lambda copies this pointer, not the services, so all handlers work on the one object
    // the caller passed in.
    const AuthServices *bound = &services;
    router.add(Method::Post, "/auth/v1/token", [bound](Request &request) { return handleToken(request, *bound); });
    router.add(Method::Post, "/auth/v1/recover", [bound](Request &request) { return handleRecover(request, *bound); });
    router.add(Method::Get, "/auth/v1/verify", [bound](Request &request) { return handleVerify(request, *bound); });
    router.add(Method::Get, "/auth/v1/user", [bound](Request &request) { return handleGetUser(request, *bound); });
    router.add(Method::Put, "/auth/v1/user", [bound](Request &request) { return handlePutUser(request, *bound); });
    router.add(Method::Post, "/auth/v1/logout", [bound](Request &request) { return handleLogout(request, *bound); });
    // Registered whatever the settings say; no test-mode condition is applied at this point.
    router.add(Method::Get, "/auth/v1/_outbox", [bound](Request &request) { return handleOutbox(request, *bound); });
}

} // namespace auth
