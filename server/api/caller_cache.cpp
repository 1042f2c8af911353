/*
 * Keeps resolved callers in a hash behind one mutex and judges their freshness at lookup, with no
 * timer. find() and store() build the same key, so they meet on the same entry. Stale entries stay
 * until store() overwrites them or, at capacity, has makeRoom() clear space.
 */
#include "server/api/caller_cache.h"

namespace server {

CallerCache::CallerCache(std::chrono::milliseconds lifetime, std::size_t capacity)
    : m_lifetime(lifetime)
    , m_capacity(capacity)
{
}

QString CallerCache::keyOf(const QString &sessionId, bool includeInactive)
{
    // One session can resolve differently in the two modes, so "active:s1" and "all:s1" are
    // separate entries.
    return (includeInactive ? u"all:" : u"active:") + sessionId;
}

std::optional<CachedCaller> CallerCache::find(const QString &sessionId, bool includeInactive, quint64 currentEpoch,
                                              Clock::time_point now) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.constFind(keyOf(sessionId, includeInactive));
    // The age limit is exclusive: with a lifetime of 3 s, an entry is served at 2.999 s but not at
    // 3 s.
    if (it == m_entries.cend() || it->epoch != currentEpoch || now - it->storedAt >= m_lifetime)
        return std::nullopt;
    return it->caller;
}

void CallerCache::store(const QString &sessionId, bool includeInactive, CachedCaller caller, quint64 epochReadBefore,
                        Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    // Tested before the key is looked at, so overwriting an entry in a full cache makes room too.
    if (m_entries.size() >= qsizetype(m_capacity))
        makeRoom(now);
    m_entries.insert(keyOf(sessionId, includeInactive), Entry{std::move(caller), epochReadBefore, now});
}

std::size_t CallerCache::size() const
{
    std::lock_guard lock(m_mutex);
    return std::size_t(m_entries.size());
}

// The caller must hold m_mutex already; locking it again here would deadlock.
void CallerCache::makeRoom(Clock::time_point now)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (now - it->storedAt >= m_lifetime)
            it = m_entries.erase(it);
        else
            ++it;
    }
    // Still full of live entries: start over rather than grow without bound.
    if (m_entries.size() >= qsizetype(m_capacity))
        m_entries.clear();
}

} // namespace server
