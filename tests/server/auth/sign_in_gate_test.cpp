/*
 * Tries the gate that limits password checks running at the same time for one address. admit calls
 * the given function for the stored failures, adds the passes still held for that address and
 * grants a new pass while the sum is below the limit; destroying a pass frees its slot. Lambdas
 * stand in for the database.
 */
#include "server/auth/sign_in_gate.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

using auth::SignInGate;

// The in-process half of the lock-out: checks of one address in flight
// count against the limit together with the stored failures.
class SignInGateTest : public QObject
{
    Q_OBJECT

private slots:
    void checksInFlightCountAgainstTheLimit()
    {
        const SignInGate gate(5);
        // The passes have to be kept here, since a discarded one would free its slot at once.
        std::vector<SignInGate::Pass> held;
        for (int i = 0; i < 3; ++i)
            held.push_back(*gate.admit(u"ana@exemplo.co.mz"_qs, [] { return 2; }));
        // Two stored failures and three checks running: the limit is reached.
        QVERIFY(!gate.admit(u" ANA@exemplo.co.mz"_qs, [] { return 2; }).has_value());
        // Another address is not affected.
        QVERIFY(gate.admit(u"rui@exemplo.co.mz"_qs, [] { return 0; }).has_value());
        // Two failures and two passes make four, one below the limit.
        held.pop_back();
        QVERIFY(gate.admit(u"ana@exemplo.co.mz"_qs, [] { return 2; }).has_value());
    }

    void aLockedAddressIsNeverAdmitted()
    {
        const SignInGate gate(5);
        // A reading of -1 marks a locked address and is refused although it is below the limit.
        QVERIFY(!gate.admit(u"ana@exemplo.co.mz"_qs, [] { return -1; }).has_value());
        QVERIFY(!gate.admit(u"ana@exemplo.co.mz"_qs, [] { return 5; }).has_value());
        QVERIFY(gate.admit(u"ana@exemplo.co.mz"_qs, [] { return 4; }).has_value());
    }

    void aFailingReadAdmitsNothingAndLeavesNoSlotBehind()
    {
        // With a limit of 1, a single slot left behind by the exception would refuse the next
        // call.
        const SignInGate gate(1);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 gate.admit(u"ana@exemplo.co.mz"_qs, []() -> int { throw std::runtime_error("db"); }));
        QVERIFY(gate.admit(u"ana@exemplo.co.mz"_qs, [] { return 0; }).has_value());
    }

    void parallelArrivalsAreAdmittedOneByOne()
    {
        const SignInGate gate(5);
        std::atomic<int> admitted = 0;
        std::atomic<int> storedFailures = 0;
        std::vector<std::thread> threads;
        std::atomic<bool> go = false;
        for (int i = 0; i < 40; ++i) {
            threads.emplace_back([&] {
                // Waiting for go lets all 40 threads arrive together.
                while (!go)
                    std::this_thread::yield();
                std::optional<SignInGate::Pass> pass = gate.admit(u"ana@exemplo.co.mz"_qs, [&] {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));   // a database read
                    return storedFailures.load();
                });
                if (!pass)
                    return;
                ++admitted;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));   // the password check
                // This must happen while the pass is still held. If the pass ended first, an
                // arrival in between would see neither the slot nor the failure, and a sixth check
                // could slip in.
                ++storedFailures;                                              // committed before the pass ends
            });
        }
        go = true;
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(admitted.load(), 5);
    }
};

QTEST_GUILESS_MAIN(SignInGateTest)
#include "sign_in_gate_test.moc"
