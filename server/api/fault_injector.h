#pragma once

#include "core/domain/json.h"
#include "server/http/middleware.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Test-only faults, programmed by the test harness through POST
// "/_test/faults" (a route that exists only when the server was started with
// --test-faults). Each rule matches a method and a path (either may be left
// out) and fires `count` times:
//   "unavailable"      answer 503 (Retry-After: 1) before anything runs
//   "delay"            answer `delayMs` late, after the work is done
//   "drop"             close the connection without an answer after the
//                      work committed (the client cannot know it ran)
//   "fail_before_commit"  fail (500) after the handler did all its work but
//                      before the transaction commits
namespace server {

enum class FaultKind { Unavailable, Delay, Drop, FailBeforeCommit };

struct FaultRule
{
    FaultKind kind = FaultKind::Unavailable;
    std::string method;   // "" = any
    std::string path;     // "" = any
    int count = 1;
    std::chrono::milliseconds delay{0};
};

class FaultInjector
{
public:
    // {"kind", "method"?, "path"?, "count"?, "delayMs"?}; throws BadRequest.
    void program(const Json &rule);
    void clear();
    // The rule of `kind` for this request, spending one of its firings.
    std::optional<FaultRule> take(FaultKind kind, const Request &request);

    // Applies unavailable, delay and drop around every route.
    Middleware middleware();

private:
    std::mutex m_mutex;
    std::vector<FaultRule> m_rules;
};

} // namespace server
