/*
 * Keeps a list of programmed faults and fires them at matching requests. program() checks a JSON
 * rule before storing it, take() spends one firing of the first rule that fits, and the middleware
 * calls take() before and after the rest of the chain. One mutex guards the list. The middleware
 * does not take FailBeforeCommit rules, which stay until another caller asks for them.
 */
#include "server/api/fault_injector.h"

#include "server/http/http_error.h"

#include <thread>

namespace server {

void FaultInjector::program(const Json &rule)
{
    if (!rule.is_object() || !rule.contains("kind") || !rule["kind"].is_string())
        throw BadRequest("Indique o tipo de falha.");
    FaultRule fault;
    const std::string kind = rule["kind"].get<std::string>();
    if (kind == "unavailable") fault.kind = FaultKind::Unavailable;
    else if (kind == "delay") fault.kind = FaultKind::Delay;
    else if (kind == "drop") fault.kind = FaultKind::Drop;
    else if (kind == "fail_before_commit") fault.kind = FaultKind::FailBeforeCommit;
    else throw BadRequest("Tipo de falha desconhecido.");
    if (rule.contains("method") && rule["method"].is_string())
        fault.method = rule["method"].get<std::string>();
    if (rule.contains("path") && rule["path"].is_string())
        fault.path = rule["path"].get<std::string>();
    // A count of 0 or less becomes 1, so a stored rule has at least one firing.
    if (rule.contains("count") && rule["count"].is_number_integer())
        fault.count = std::max(1, rule["count"].get<int>());
    if (rule.contains("delayMs") && rule["delayMs"].is_number_integer())
        fault.delay = std::chrono::milliseconds(std::clamp(rule["delayMs"].get<long long>(), 0LL, 60'000LL));
    std::lock_guard lock(m_mutex);
    m_rules.push_back(std::move(fault));
}

void FaultInjector::clear()
{
    std::lock_guard lock(m_mutex);
    m_rules.clear();
}

std::optional<FaultRule> FaultInjector::take(FaultKind kind, const Request &request)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
        if (it->kind != kind)
            continue;
        if (!it->method.empty() && it->method != methodName(request.method()))
            continue;
        if (!it->path.empty() && it->path != request.path())
            continue;
        // Copied first, since erasing the rule invalidates the iterator. With a count of 2, the
        // first match leaves 1 and the second removes the rule.
        FaultRule fired = *it;
        if (--it->count <= 0)
            m_rules.erase(it);
        return fired;
    }
    return std::nullopt;
}

Middleware FaultInjector::middleware()
{
    // Captures `this`, so the injector must outlive the middleware.
    return [this](Request &request, const Next &next) {
        // Harness routes pass untouched, so a rule without a path cannot block the calls that
        // manage the faults.
        if (request.path().starts_with("/_test/"))
            return next(request);
        if (take(FaultKind::Unavailable, request))
            throw ServiceUnavailable().withHeader("Retry-After", "1");
        Answer answer = next(request);
        // take() has released the mutex by now, so the sleep holds up this request only. When
        // next() throws, neither a delay nor a drop is spent.
        if (const auto delay = take(FaultKind::Delay, request))
            std::this_thread::sleep_for(delay->delay);
        if (take(FaultKind::Drop, request))
            request.dropConnection();
        return answer;
    };
}

} // namespace server
