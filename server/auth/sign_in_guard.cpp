/*
 * Works on three tables that hold the state of the sign-in throttle, inside a transaction the
 * caller opens. Stored UTC text is turned into milliseconds, the free functions of the throttle
 * judge them, and the verdict is written back. A failed sign-in takes the longest path, in
 * recordFailure: prune, insert, count, perhaps lock. The methods normalise the address themselves,
 * so the spelling a caller passes need not match the stored one. The object itself holds just the
 * policy and a reference to the clock.
 */
#include "server/auth/sign_in_guard.h"

#include "server/storage/utc_time.h"
#include "server/auth/auth_user.h"
#include "server/storage/transaction.h"

#include <QTimeZone>

namespace auth {

namespace {

// Instants written or compared in the queries below pass through here, so both sides of an SQL
// comparison have the same form.
QString instantOfMs(qint64 ms)
{
    return server::utcText(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()));
}

} // namespace

SignInGuard::SignInGuard(SignInThrottlePolicy policy, const AuthClock &clock)
    : m_policy(policy)
    , m_clock(clock)
{
}

bool SignInGuard::isLocked(server::Transaction &tx, const QString &email) const
{
    const auto row = tx.one(QStringLiteral("SELECT locked_until FROM auth_lockouts WHERE email = ?"),
                            {normalizedEmail(email)});
    if (!row)
        return false;
    const QDateTime until = server::parseUtcText(row->text(QStringLiteral("locked_until")));
    // The qualified name picks the free function; a bare isLocked would find this member first. A
    // row whose time has passed still reads as unlocked, so the answer does not depend on
    // recordFailure having deleted it.
    return auth::isLocked(until.isValid() ? std::optional<qint64>(until.toMSecsSinceEpoch()) : std::nullopt,
                          m_clock.nowMs());
}

int SignInGuard::recentFailures(server::Transaction &tx, const QString &email) const
{
    // The strict > matches the <= of the deletion in recordFailure: a failure exactly at the
    // window's start is out for both.
    const auto row = tx.one(QStringLiteral("SELECT COUNT(*) AS failures FROM auth_sign_in_failures "
                                           "WHERE email = ? AND failed_at > ?"),
                            {normalizedEmail(email), instantOfMs(failureWindowStart(m_policy, m_clock.nowMs()))});
    return row ? int(row->whole(QStringLiteral("failures"))) : 0;
}

bool SignInGuard::recordFailure(server::Transaction &tx, const QString &email) const
{
    const QString address = normalizedEmail(email);
    // One reading of the clock serves the pruning, the new row and the lock, so they agree on what
    // "now" is.
    const qint64 nowMs = m_clock.nowMs();
    const QString windowStart = instantOfMs(failureWindowStart(m_policy, nowMs));
    // Failures that can no longer count are dropped for every address, so
    // the table stays as small as the window.
    tx.exec(QStringLiteral("DELETE FROM auth_sign_in_failures WHERE failed_at <= ?"), {windowStart});
    tx.exec(QStringLiteral("DELETE FROM auth_lockouts WHERE locked_until <= ?"), {instantOfMs(nowMs)});
    // Inserted before the rows are read back, so this failure is counted too: with a limit of 5,
    // four earlier failures in the window plus this one lock the address.
    tx.exec(QStringLiteral("INSERT INTO auth_sign_in_failures (email, failed_at) VALUES (?, ?)"),
            {address, instantOfMs(nowMs)});
    std::vector<qint64> failures;
    for (const server::SqlRow &row :
         tx.all(QStringLiteral("SELECT failed_at FROM auth_sign_in_failures WHERE email = ?"), {address})) {
        const QDateTime at = server::parseUtcText(row.text(QStringLiteral("failed_at")));
        if (at.isValid())
            failures.push_back(at.toMSecsSinceEpoch());
    }
    const std::optional<qint64> lockedUntil = lockAfterFailure(m_policy, failures, nowMs);
    if (!lockedUntil)
        return false;
    // An upsert, so that two failures racing into the lock both succeed.
    tx.exec(QStringLiteral("INSERT INTO auth_lockouts (email, locked_until) VALUES (?, ?) "
                           "ON CONFLICT (email) DO UPDATE SET locked_until = excluded.locked_until"),
            {address, instantOfMs(*lockedUntil)});
    // The lock-out starts a new count: after it, five more failures are needed.
    tx.exec(QStringLiteral("DELETE FROM auth_sign_in_failures WHERE email = ?"), {address});
    return true;
}

void SignInGuard::recordSuccess(server::Transaction &tx, const QString &email) const
{
    tx.exec(QStringLiteral("DELETE FROM auth_sign_in_failures WHERE email = ?"), {normalizedEmail(email)});
}

bool SignInGuard::admitRecovery(server::Transaction &tx, const QString &email) const
{
    const QString address = normalizedEmail(email);
    const qint64 nowMs = m_clock.nowMs();
    const auto row = tx.one(QStringLiteral("SELECT requested_at FROM auth_recovery_requests WHERE email = ?"),
                            {address});
    std::optional<qint64> last;
    if (row) {
        const QDateTime at = server::parseUtcText(row->text(QStringLiteral("requested_at")));
        if (at.isValid())
            last = at.toMSecsSinceEpoch();
    }
    // A refusal writes nothing, so repeated requests do not prolong the wait: with a one-minute
    // interval and a mail at second 0, a request at second 50 is refused and one at second 60
    // passes.
    if (!recoveryAllowed(m_policy, last, nowMs))
        return false;
    // Requests older than the interval decide nothing any more.
    tx.exec(QStringLiteral("DELETE FROM auth_recovery_requests WHERE requested_at <= ? AND email <> ?"),
            {instantOfMs(nowMs - m_policy.recoveryInterval.count()), address});
    // The deletion above spares the address's own row because this upsert replaces it, leaving one
    // row per address.
    tx.exec(QStringLiteral("INSERT INTO auth_recovery_requests (email, requested_at) VALUES (?, ?) "
                           "ON CONFLICT (email) DO UPDATE SET requested_at = excluded.requested_at"),
            {address, instantOfMs(nowMs)});
    return true;
}

} // namespace auth
