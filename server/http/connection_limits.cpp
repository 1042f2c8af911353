/*
 * Counts open connections in total and per remote address under one mutex, and gives each admitted
 * one a move-only slot. Destroying a slot, or assigning another over it, calls release(), so the
 * counts follow the lifetimes of the slots.
 */
#include "server/http/connection_limits.h"

#include <utility>

namespace server {

ConnectionSlot::~ConnectionSlot()
{
    if (m_limits)
        m_limits->release(m_address);
}

ConnectionSlot::ConnectionSlot(ConnectionSlot &&other) noexcept
    : m_limits(std::exchange(other.m_limits, nullptr)), m_address(other.m_address)
{
}

ConnectionSlot &ConnectionSlot::operator=(ConnectionSlot &&other) noexcept
{
    if (this != &other) {
        if (m_limits)
            m_limits->release(m_address);
        // The source is emptied, so its own destructor does not give the same place back a second
        // time.
        m_limits = std::exchange(other.m_limits, nullptr);
        m_address = other.m_address;
    }
    return *this;
}

ConnectionSlot ConnectionLimits::admit(const boost::asio::ip::address &address)
{
    std::lock_guard lock(m_mutex);
    if (m_open >= m_total)
        return {};
    int &fromAddress = m_byAddress[address];
    // A count of 0 here means the lookup has just inserted the entry, which takes a per-address
    // cap of 0 or less; erasing it keeps refusals from filling the map.
    if (fromAddress >= m_perAddress) {
        if (fromAddress == 0)
            m_byAddress.erase(address);
        return {};
    }
    ++fromAddress;
    ++m_open;
    return ConnectionSlot(this, address);
}

int ConnectionLimits::openCount() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

void ConnectionLimits::release(const boost::asio::ip::address &address)
{
    std::lock_guard lock(m_mutex);
    --m_open;
    const auto found = m_byAddress.find(address);
    if (found != m_byAddress.end() && --found->second <= 0)
        m_byAddress.erase(found);
}

} // namespace server
