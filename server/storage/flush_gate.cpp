#include "server/storage/flush_gate.h"

namespace server {

FlushGate::Pass::Pass(FlushGate &gate)
    : m_gate(gate)
{
    const std::lock_guard lock(m_gate.m_mutex);
    m_number = ++m_gate.m_lastNumber;
    m_gate.m_passes.insert(m_number);
    ++m_gate.m_out;
}

FlushGate::Pass::~Pass()
{
    {
        const std::lock_guard lock(m_gate.m_mutex);
        m_gate.m_passes.erase(m_number);
        --m_gate.m_out;
    }
    m_gate.m_returned.notify_all();
}

void FlushGate::awaitEarlierWrites()
{
    if (m_out.load() == 0)
        return;
    std::unique_lock lock(m_mutex);
    const std::uint64_t last = m_lastNumber;
    m_returned.wait(lock, [&] { return m_passes.empty() || *m_passes.begin() > last; });
}

} // namespace server
