/*
 * Keeps the two counters and tells listeners of each change. `Scope` pairs every +1 with a -1 in
 * its destructor, so a count is also given back when a coroutine ends by an exception.
 */
#include "core/api/api_activity.h"

ApiActivity::ListenerId ApiActivity::addListener(std::function<void()> callback)
{
    const ListenerId id = m_nextId++;
    m_listeners.emplace(id, std::move(callback));
    return id;
}

void ApiActivity::removeListener(ListenerId id)
{
    m_listeners.erase(id);
}

void ApiActivity::adjust(bool write, int delta)
{
    (write ? m_writes : m_reads) += delta;
    notify();
}

void ApiActivity::notify()
{
    // A copy, so that a callback adding or removing listeners does not disturb
    // this pass.
    const auto listeners = m_listeners;
    // Callbacks run in the order they were added, since ids only grow, and before the signal.
    for (const auto &[id, callback] : listeners)
        callback();
    emit changed();
}

ApiActivity::Scope::Scope(ApiActivity &activity, bool write) : m_activity(activity), m_write(write)
{
    m_activity.adjust(m_write, +1);
}

ApiActivity::Scope::~Scope()
{
    m_activity.adjust(m_write, -1);
}

ApiActivity &apiActivity()
{
    static ApiActivity instance;
    return instance;
}
