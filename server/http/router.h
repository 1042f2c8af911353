#pragma once

#include "server/http/answer.h"
#include "server/http/request.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The routing table of orbalend-server, independent of the HTTP library.
//
// Registering a route:
//
//     router.add(Method::Post, "/auth/v1/token", [&](Request &request) {
//         return Answer::ok(issueTokens(request.json()));      // throw HttpError to refuse
//     });
//     router.add(Method::Get, "/v1/payments/{id}", handler, RouteOptions{.maxBodyBytes = 8 << 20});
//
// A pattern is a path of literal segments and "{name}" segments; a "{name}"
// segment matches exactly one non-empty, percent-decoded segment and its
// value is read with request.capture("name"). Literal routes win over
// patterns when both match. Paths are compared exactly (no trailing-slash or
// case folding).
//
// What every route gets from the adapter before its handler runs, whatever
// its prefix: the request id (echoed or generated), the body size limit of
// its options (413 "O pedido é demasiado grande."), and the error mapping
// (HttpError → its status and body; anything else → 500, logged by request
// id). The "/v1" routes get their own middleware chain on top (token,
// organisation and role, idempotency, one transaction): they are registered
// through ApiRoutes (server/api/api_routes.h), not here directly.
namespace server {

using Handler = std::function<Answer(Request &)>;

inline constexpr std::size_t kDefaultMaxBodyBytes = std::size_t(1) << 20;   // 1 MiB

struct RouteOptions
{
    // Larger bodies are refused with 413 before the handler runs.
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
};

struct Route
{
    Method method;
    std::string pattern;
    Handler handler;
    RouteOptions options;
    std::vector<std::string> segments;   // pattern split at "/"
    std::vector<std::string> captureNames;
};

struct RouteMatch
{
    const Route *route = nullptr;
    std::vector<std::string> captures;
};

class Router
{
public:
    // Throws std::logic_error when the same method and pattern are added twice.
    void add(Method method, std::string pattern, Handler handler, RouteOptions options = {});

    // `rawPath` as received, still percent-encoded: segments are split first
    // and decoded one by one, so an encoded "/" never splits a segment. A
    // decoded segment with a control character or broken UTF-8 throws
    // BadRequest.
    std::optional<RouteMatch> find(Method method, std::string_view rawPath) const;
    // The largest body any route accepts: the HTTP library's own cap.
    std::size_t largestBodyLimit() const;

private:
    std::vector<Route> m_routes;
};

} // namespace server
