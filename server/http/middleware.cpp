/*
 * Nests a middleware list around a handler by folding from the last entry, so an empty list yields
 * the handler unchanged.
 */
#include "server/http/middleware.h"

namespace server {

Handler chain(std::vector<Middleware> middleware, Handler handler)
{
    Handler next = std::move(handler);
    for (auto it = middleware.rbegin(); it != middleware.rend(); ++it) {
        next = [layer = std::move(*it), inner = std::move(next)](Request &request) {
            return layer(request, inner);
        };
    }
    return next;
}

} // namespace server
