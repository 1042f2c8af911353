/*
 * Keeps routes in registration order and picks one by comparing path segments. Patterns and
 * incoming paths go through the same splitter, so their segment counts compare directly. A match
 * points into the route table, so routes should be added before lookups begin: a later add may
 * move them and leave the pointer dangling.
 */
#include "server/http/router.h"

#include "server/http/http_error.h"
#include "server/http/request_text.h"

#include <stdexcept>

namespace server {

namespace {

std::vector<std::string> splitSegments(std::string_view path)
{
    std::vector<std::string> segments;
    std::size_t start = path.starts_with('/') ? 1 : 0;
    // The <= lets an empty last segment through: "/a/" gives "a" and "", so it does not match
    // "/a".
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        segments.emplace_back(path.substr(start, end - start));
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return segments;
}

bool isCapture(const std::string &segment)
{
    // "{}" has no name and is therefore a literal.
    return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

} // namespace

void Router::add(Method method, std::string pattern, Handler handler, RouteOptions options)
{
    for (const Route &route : m_routes) {
        // Only the pattern text is compared, so "/a/{x}" and "/a/{y}" can both be registered.
        if (route.method == method && route.pattern == pattern)
            throw std::logic_error("route registered twice: " + pattern);
    }
    Route route{method, pattern, std::move(handler), options, splitSegments(pattern), {}};
    for (const std::string &segment : route.segments) {
        if (isCapture(segment))
            route.captureNames.push_back(segment.substr(1, segment.size() - 2));
    }
    m_routes.push_back(std::move(route));
}

std::optional<RouteMatch> Router::find(Method method, std::string_view rawPath) const
{
    std::vector<std::string> segments = splitSegments(rawPath);
    for (std::string &segment : segments) {
        // A "+" stays a plus here, unlike in a query.
        segment = decodeQueryComponent(segment, false);
        // Captures go on to SQL and the path to the log.
        if (!isCleanText(segment, false))
            throw BadRequest(kForbiddenAddressMessage);
    }

    std::optional<RouteMatch> best;
    std::vector<bool> bestShape;
    for (const Route &route : m_routes) {
        if (route.method != method || route.segments.size() != segments.size())
            continue;
        RouteMatch match{&route, {}};
        std::vector<bool> shape;   // true where the route has a literal segment
        bool matches = true;
        for (std::size_t i = 0; i < segments.size() && matches; ++i) {
            if (isCapture(route.segments[i])) {
                matches = !segments[i].empty();
                match.captures.push_back(segments[i]);
                shape.push_back(false);
            } else {
                matches = route.segments[i] == segments[i];
                shape.push_back(true);
            }
        }
        // Shapes compare from the left with true above false: for "/a/b", "/a/{x}" (true, false)
        // beats "/{y}/b" (false, true). On equal shapes the strict comparison keeps the route
        // added first.
        if (matches && (!best || shape > bestShape)) {
            best = std::move(match);
            bestShape = std::move(shape);
        }
    }
    return best;
}

std::size_t Router::largestBodyLimit() const
{
    // Starting at the default keeps the result at 1 MiB or more, even with no routes.
    std::size_t largest = kDefaultMaxBodyBytes;
    for (const Route &route : m_routes)
        largest = std::max(largest, route.options.maxBodyBytes);
    return largest;
}

} // namespace server
