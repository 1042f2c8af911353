#pragma once

#include "server/api/caller.h"
#include "server/auth/auth_sessions.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>

// Who a session (token family) speaks for, kept for a few seconds so that a
// "/v1" request with a valid token needs no database round trip to learn
// that its family is alive, its account exists and which membership it acts
// in. An entry is good only while the authentication store's sessions epoch
// is the one read BEFORE its state was read from the database: every
// committed change to sessions, accounts, memberships or the current
// organisation advances the epoch (AuthStore::sessionsChanged()), so a
// reader that read the state before such a commit can never serve it after.
//
//     const quint64 epoch = store.sessionsEpoch();        // first
//     if (auto hit = cache.find(sessionId, inactiveToo, epoch)) …
//     … read the session and the membership in a transaction …
//     cache.store(sessionId, inactiveToo, entry, epoch);   // the epoch read first
//
// Safe from every worker thread.
namespace server {

struct CachedCaller
{
    auth::AccessIdentity identity;
    std::optional<Membership> membership;
};

class CallerCache
{
public:
    using Clock = std::chrono::steady_clock;

    explicit CallerCache(std::chrono::milliseconds lifetime = std::chrono::seconds(3), std::size_t capacity = 20000);

    // The entry of the session stored under `epoch`, when that is still the
    // current epoch and the entry is younger than the lifetime.
    std::optional<CachedCaller> find(const QString &sessionId, bool includeInactive, quint64 currentEpoch,
                                     Clock::time_point now = Clock::now()) const;
    // `epochReadBefore`: the epoch read before the state was read.
    void store(const QString &sessionId, bool includeInactive, CachedCaller caller, quint64 epochReadBefore,
               Clock::time_point now = Clock::now());

    std::size_t size() const;

private:
    struct Entry
    {
        CachedCaller caller;
        quint64 epoch = 0;
        Clock::time_point storedAt;
    };

    static QString keyOf(const QString &sessionId, bool includeInactive);
    void makeRoom(Clock::time_point now);

    std::chrono::milliseconds m_lifetime;
    std::size_t m_capacity;
    mutable std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
};

} // namespace server
