#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The in-process half of the sign-in lock-out: password checks of one
// address are admitted one by one, each counting against the limit while it
// runs, so a burst of parallel guesses can never have more checks than the
// limit allows, whatever the stored count said when they arrived.
//
//     std::optional<SignInGate::Pass> pass = gate.admit(email, [&] {
//         return storedFailuresOrLocked(email);   // read under the address's own lock
//     });
//     if (!pass) → 429
//     … the slow password check, then recordFailure/recordSuccess committed …
//     pass.reset();   // only now does the check stop counting
//
// Safe from every worker thread; addresses without checks in flight cost
// nothing.
namespace auth {

class SignInGate
{
    struct Slot;

public:
    // Holds one admitted check; releasing it (destruction) ends the check.
    class Pass
    {
    public:
        Pass(Pass &&other) noexcept;
        Pass &operator=(Pass &&) = delete;
        Pass(const Pass &) = delete;
        ~Pass();

        // Runs `work` (the outcome's commit) and ends the check in one step
        // under the address's lock, so that no admission sees the check
        // both in flight and already stored (which would count it twice).
        template<typename Work>
        auto settle(Work &&work)
        {
            std::lock_guard lock(m_slot->mutex);
            auto result = work();
            --m_slot->inFlight;
            m_settled = true;
            return result;
        }

    private:
        friend class SignInGate;
        Pass(const SignInGate *gate, QString email, std::shared_ptr<Slot> slot);

        const SignInGate *m_gate = nullptr;
        QString m_email;
        std::shared_ptr<Slot> m_slot;
        bool m_settled = false;
    };

    // What the stored state says of an address: -1 when it is locked out,
    // else the failures that count now.
    using StoredFailures = std::function<int()>;

    explicit SignInGate(int maxFailures);

    // A pass when the address is not locked and its stored failures plus
    // the checks in flight stay below the limit; nothing otherwise.
    // `storedFailures` runs under the address's own lock.
    std::optional<Pass> admit(const QString &email, const StoredFailures &storedFailures) const;

private:
    struct Slot
    {
        std::mutex mutex;
        int inFlight = 0;   // guarded by mutex
        int holders = 0;    // guarded by the gate's m_mutex
    };

    void release(const QString &email, const std::shared_ptr<Slot> &slot) const;

    int m_maxFailures;
    mutable std::mutex m_mutex;
    mutable QHash<QString, std::shared_ptr<Slot>> m_slots;
};

} // namespace auth
