#pragma once

#include "server/api/api_context.h"
#include "server/api/caller.h"
#include "server/http/router.h"

#include <functional>
#include <string>

// Registration of the "/v1" routes, each wrapped in the REST pipeline:
//
//   body limit and JSON parsing (400 for a body that is no JSON)
//   → bearer token (signature, expiry, audience, live token family, existing
//     account; 401 otherwise; who a session speaks for is cached for a few
//     seconds, see caller_cache.h)
//   → organisation and role (active membership in the current organisation;
//     403 otherwise)
//   → idempotency for writes ("Idempotency-Key": at most one execution per
//     user and key, outcome recorded, replays answered from the record)
//   → the handler, in ONE transaction that also records the outcome
//   → error mapping (by the adapter).
//
// A handler reads top to bottom: parse → authorise → work in `tx` → answer.
//
//     void registerPaymentRoutes(ApiRoutes &routes)
//     {
//         routes.get("/payment-accounts", [](const Request &, const Caller &caller, Transaction &tx) {
//             return Answer::ok(listActiveAccounts(tx, caller.organizationId()));
//         });
//         routes.add(Method::Post, "/payments/{id}/reverse", reversePayment);   // manager check inside
//     }
//
// Paths are relative to "/v1". Handlers never commit, never open another
// transaction and never write an error answer: they throw an HttpError. A
// handler that changes who a token speaks for (a membership's status or
// role, a role scope, the current organisation, a session, an account) calls
// request.noteSessionsChanged(), so that the next request reads it afresh.
namespace server {

class Database;
class Transaction;

enum class Access {
    Member,          // an active member of the current organisation (default)
    Authenticated,   // any valid token; the caller may have no (active) membership
    Public,          // no token, no idempotency key (onboarding)
};

struct ApiRouteOptions
{
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
    Access access = Access::Member;
};

using ApiHandler = std::function<Answer(const Request &, const Caller &, Transaction &)>;
using PublicHandler = std::function<Answer(const Request &, Transaction &)>;
// A write in two halves: the preparing handler runs on the request's own
// thread before the transaction (checks of the body, ids, times: whatever
// needs no database) and answers the work that runs inside it, so that
// SQLite's one writer thread does only the rest. A refusal thrown while
// preparing is the write's outcome as if the work had thrown it (a replay
// of the key still answers what the key recorded).
using PreparedWork = std::function<Answer(Transaction &)>;
using PreparingHandler = std::function<PreparedWork(const Request &, const Caller &)>;
// Routes outside the idempotency layer that open their own transactions
// (the operations endpoints).
using SelfManagedHandler = std::function<Answer(const Request &, const Caller &, ApiContext &)>;

class ApiRoutes
{
public:
    // Neither is owned; both must outlive the server.
    ApiRoutes(Router &router, ApiContext &context);

    ApiContext &context() { return m_context; }

    void add(Method method, const std::string &path, ApiHandler handler, ApiRouteOptions options = {});
    void get(const std::string &path, ApiHandler handler, ApiRouteOptions options = {})
    {
        add(Method::Get, path, std::move(handler), options);
    }
    // A write (POST, PUT, PATCH, DELETE) prepared before its transaction.
    void addPrepared(Method method, const std::string &path, PreparingHandler handler, ApiRouteOptions options = {});
    // Public: `options.access` is ignored.
    void addPublic(Method method, const std::string &path, PublicHandler handler, ApiRouteOptions options = {});
    // Authenticated (any valid token), exempt from the idempotency layer.
    void addSelfManaged(Method method, const std::string &path, SelfManagedHandler handler,
                        ApiRouteOptions options = {});

private:
    Router &m_router;
    ApiContext &m_context;
};

// The caller of a request: 401 without a valid bearer token; with
// Access::Member, 403 without an active membership in the current
// organisation. Exposed for the operations endpoints and for tests.
Caller authenticateCaller(ApiContext &context, const Request &request, Access access);

} // namespace server
