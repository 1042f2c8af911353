#pragma once

#include "server/http/router.h"

#include <functional>
#include <vector>

// A middleware wraps the rest of the chain: it may look at or change the
// request, answer on its own (or throw an HttpError) without calling `next`,
// or call `next` and look at or change the answer.
//
//     Middleware timing = [](Request &request, const Next &next) {
//         const auto started = Clock::now();
//         Answer answer = next(request);
//         log(request, answer, Clock::now() - started);
//         return answer;
//     };
namespace server {

using Next = std::function<Answer(Request &)>;
using Middleware = std::function<Answer(Request &, const Next &)>;

// The handler wrapped by the middleware list, the first one outermost.
Handler chain(std::vector<Middleware> middleware, Handler handler);

} // namespace server
