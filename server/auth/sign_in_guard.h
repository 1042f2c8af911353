#pragma once

#include "server/auth/auth_clock.h"
#include "server/auth/sign_in_throttle.h"

#include <QString>

namespace server {
class Transaction;
}

namespace auth {

// The stored side of the throttle: failed sign-ins and lock-outs per
// address, and the last recovery mail per address. Keyed by the normalised
// e-mail whether or not an account has it, so the answers never tell which
// addresses have an account.
class SignInGuard
{
public:
    // Not owned; must outlive this object.
    SignInGuard(SignInThrottlePolicy policy, const AuthClock &clock);

    bool isLocked(server::Transaction &tx, const QString &email) const;
    // The failures of the address that count towards a lock-out now.
    int recentFailures(server::Transaction &tx, const QString &email) const;
    int maxFailures() const { return m_policy.maxFailures; }
    // Records a failure; true when it locked the address.
    bool recordFailure(server::Transaction &tx, const QString &email) const;
    // A successful sign-in forgets the address's failures.
    void recordSuccess(server::Transaction &tx, const QString &email) const;

    // True, and the request recorded, when a recovery mail may go to the
    // address now; false while the last one is less than the interval old.
    bool admitRecovery(server::Transaction &tx, const QString &email) const;

private:
    SignInThrottlePolicy m_policy;
    const AuthClock &m_clock;
};

} // namespace auth
