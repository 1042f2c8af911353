#pragma once

#include <QtGlobal>
#include <chrono>
#include <optional>
#include <vector>

// The rules that slow down password guessing and mail flooding, as pure
// functions of stored instants (milliseconds since the epoch) so they are
// tested without a database or a clock.
namespace auth {

struct SignInThrottlePolicy
{
    int maxFailures = 5;
    std::chrono::milliseconds failureWindow = std::chrono::minutes(15);
    std::chrono::milliseconds lockDuration = std::chrono::minutes(30);
    std::chrono::milliseconds recoveryInterval = std::chrono::minutes(1);
};

// Failures older than this are of no use and may be forgotten.
qint64 failureWindowStart(const SignInThrottlePolicy &policy, qint64 nowMs);

// After a failure at `nowMs`: the instant until which the account is locked,
// when the failures inside the window (this one included) reach the limit.
std::optional<qint64> lockAfterFailure(const SignInThrottlePolicy &policy, const std::vector<qint64> &failureTimesMs,
                                       qint64 nowMs);

bool isLocked(std::optional<qint64> lockedUntilMs, qint64 nowMs);

// Whether another recovery mail may go to an address last asked for at
// `lastRequestMs`.
bool recoveryAllowed(const SignInThrottlePolicy &policy, std::optional<qint64> lastRequestMs, qint64 nowMs);

} // namespace auth
