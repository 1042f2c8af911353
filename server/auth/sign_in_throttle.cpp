/*
 * Decides lock-outs and recovery mails by arithmetic on instants the caller supplies, and keeps no
 * state. The window's start comes from one function, which the stored side also uses for its
 * queries.
 */
#include "server/auth/sign_in_throttle.h"

#include <algorithm>

namespace auth {

qint64 failureWindowStart(const SignInThrottlePolicy &policy, qint64 nowMs)
{
    return nowMs - policy.failureWindow.count();
}

std::optional<qint64> lockAfterFailure(const SignInThrottlePolicy &policy, const std::vector<qint64> &failureTimesMs,
                                       qint64 nowMs)
{
    const qint64 windowStart = failureWindowStart(policy, nowMs);
    // The start is excluded and now is included: with a 15-minute window at minute 20, a failure
    // at minute 5 is out and one at minute 20 counts.
    const auto recent = std::count_if(failureTimesMs.begin(), failureTimesMs.end(),
                                      [&](qint64 at) { return at > windowStart && at <= nowMs; });
    if (recent < policy.maxFailures)
        return std::nullopt;
    return nowMs + policy.lockDuration.count();
}

bool isLocked(std::optional<qint64> lockedUntilMs, qint64 nowMs)
{
    // The lock ends at its very instant: equal times mean unlocked.
    return lockedUntilMs && *lockedUntilMs > nowMs;
}

bool recoveryAllowed(const SignInThrottlePolicy &policy, std::optional<qint64> lastRequestMs, qint64 nowMs)
{
    // A clock set back must not block an address for longer than the interval.
    if (!lastRequestMs || *lastRequestMs > nowMs)
        return true;
    return nowMs - *lastRequestMs >= policy.recoveryInterval.count();
}

} // namespace auth
