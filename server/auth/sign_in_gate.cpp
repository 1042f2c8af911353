/*
 * Limits password checks per address by counting those still running together with the stored
 * failures. admit finds or creates the address's slot and returns a Pass; settle or the Pass's
 * destructor takes the check off the count, and the last holder removes the slot.
 */
#include "server/auth/sign_in_gate.h"

#include "server/auth/auth_user.h"

#include <utility>

namespace auth {

SignInGate::Pass::Pass(const SignInGate *gate, QString email, std::shared_ptr<Slot> slot)
    : m_gate(gate)
    , m_email(std::move(email))
    , m_slot(std::move(slot))
{
}

SignInGate::Pass::Pass(Pass &&other) noexcept
    : m_gate(std::exchange(other.m_gate, nullptr))
    , m_email(std::move(other.m_email))
    , m_slot(std::move(other.m_slot))
    , m_settled(other.m_settled)
{
}

SignInGate::Pass::~Pass()
{
    if (!m_gate)
        return;
    if (!m_settled) {
        std::lock_guard lock(m_slot->mutex);
        --m_slot->inFlight;
    }
    m_gate->release(m_email, m_slot);
}

SignInGate::SignInGate(int maxFailures)
    : m_maxFailures(maxFailures)
{
}

std::optional<SignInGate::Pass> SignInGate::admit(const QString &email, const StoredFailures &storedFailures) const
{
    const QString address = normalizedEmail(email);
    std::shared_ptr<Slot> slot;
    {
        std::lock_guard lock(m_mutex);
        std::shared_ptr<Slot> &entry = m_slots[address];
        if (!entry)
            entry = std::make_shared<Slot>();
        // Counted under the map's lock, so release cannot drop the slot before this caller locks
        // it.
        ++entry->holders;
        slot = entry;
    }
    bool admitted = false;
    try {
        std::lock_guard lock(slot->mutex);
        const int failures = storedFailures();
        // With a limit of 5 and 3 stored failures, one running check gives 4 and admits; two give
        // 5 and refuse. The locked value -1 needs its own test, as it would pass the sum.
        admitted = failures >= 0 && failures + slot->inFlight < m_maxFailures;
        if (admitted)
            ++slot->inFlight;
    } catch (...) {
        release(address, slot);
        throw;
    }
    if (!admitted) {
        release(address, slot);
        return std::nullopt;
    }
    return Pass(this, address, std::move(slot));
}

void SignInGate::release(const QString &email, const std::shared_ptr<Slot> &slot) const
{
    std::lock_guard lock(m_mutex);
    if (--slot->holders == 0)
        m_slots.remove(email);
}

} // namespace auth
