#pragma once

#include <boost/asio/ip/address.hpp>

#include <cstddef>
#include <mutex>
#include <unordered_map>

// How many connections may be open at once, in all and from one remote
// address. A connection over either cap is closed as soon as it is accepted,
// so one client (or one attacker) cannot take every socket of the server.
namespace server {

class ConnectionLimits;

// One admitted connection; gives its place back when destroyed.
class ConnectionSlot
{
public:
    ConnectionSlot() = default;
    ConnectionSlot(ConnectionLimits *limits, boost::asio::ip::address address)
        : m_limits(limits), m_address(address) {}
    ~ConnectionSlot();
    ConnectionSlot(ConnectionSlot &&other) noexcept;
    ConnectionSlot &operator=(ConnectionSlot &&other) noexcept;
    ConnectionSlot(const ConnectionSlot &) = delete;
    ConnectionSlot &operator=(const ConnectionSlot &) = delete;

    bool admitted() const { return m_limits != nullptr; }

private:
    ConnectionLimits *m_limits = nullptr;
    boost::asio::ip::address m_address;
};

class ConnectionLimits
{
public:
    ConnectionLimits(int total, int perAddress) : m_total(total), m_perAddress(perAddress) {}

    // A slot that is not admitted when either cap is reached.
    ConnectionSlot admit(const boost::asio::ip::address &address);
    int openCount() const;

private:
    friend class ConnectionSlot;
    void release(const boost::asio::ip::address &address);

    mutable std::mutex m_mutex;
    std::unordered_map<boost::asio::ip::address, int> m_byAddress;
    int m_open = 0;
    int m_total;
    int m_perAddress;
};

} // namespace server
