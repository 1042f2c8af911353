#include "server/storage/flush_gate.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using server::FlushGate;
using namespace std::chrono_literals;

// A read waits for the writes whose passes were out when it finished its
// statements, and for no later one.
class FlushGateTest : public QObject
{
    Q_OBJECT

private:
    // Polls `done` for up to `limit`.
    static bool becomes(const std::atomic<bool> &done, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        return done;
    }

    // A thread that reads through the gate and then raises `read`.
    static std::thread reader(FlushGate &gate, std::atomic<bool> &read)
    {
        return std::thread([&gate, &read] {
            gate.awaitEarlierWrites();
            read = true;
        });
    }

private slots:
    void aReadWithNoWriteOutPassesAtOnce()
    {
        FlushGate gate;
        { const FlushGate::Pass returned(gate); }
        gate.awaitEarlierWrites();   // would block for ever on a pass never returned
    }

    void aReadWaitsForAnEarlierWrite()
    {
        FlushGate gate;
        auto write = std::make_unique<FlushGate::Pass>(gate);
        std::atomic<bool> read{false};
        std::thread waiting = reader(gate, read);
        QVERIFY(!becomes(read, 200ms));
        write.reset();
        QVERIFY(becomes(read, 10s));
        waiting.join();
    }

    void aReadDoesNotWaitForALaterWrite()
    {
        FlushGate gate;
        auto earlier = std::make_unique<FlushGate::Pass>(gate);
        std::atomic<bool> read{false};
        std::thread waiting = reader(gate, read);
        std::this_thread::sleep_for(300ms);   // the reader is waiting by now
        auto later = std::make_unique<FlushGate::Pass>(gate);
        earlier.reset();
        const bool passed = becomes(read, 10s);
        later.reset();
        waiting.join();
        QVERIFY(passed);
    }
};

QTEST_GUILESS_MAIN(FlushGateTest)
#include "flush_gate_test.moc"
