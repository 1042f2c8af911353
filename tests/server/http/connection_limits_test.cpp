#include "server/http/connection_limits.h"
#include "server/http/handler_pool.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace server;
using boost::asio::ip::make_address;

// The two bounded resources of the HTTP side without a socket: connection
// places (per address and in all) and the handler queue.
class ConnectionLimitsTest : public QObject
{
    Q_OBJECT

private:
    // Blocks its pool thread until released, so the queue fills up.
    struct Gate : HandlerTask
    {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        std::atomic<int> started = 0;
        std::atomic<int> ran = 0;
        std::atomic<bool> onCaller = false;
        std::thread::id caller = std::this_thread::get_id();

        void runHandler() override
        {
            if (std::this_thread::get_id() == caller)
                onCaller = true;
            ++started;
            std::unique_lock lock(mutex);
            opened.wait(lock, [this] { return open; });
            ++ran;
        }
        void release()
        {
            {
                std::lock_guard lock(mutex);
                open = true;
            }
            opened.notify_all();
        }
    };

private slots:
    void capsPerAddressAndInAll()
    {
        ConnectionLimits limits(5, 2);
        const auto a = make_address("10.0.0.1");
        const auto b = make_address("10.0.0.2");
        const auto c = make_address("10.0.0.3");
        std::vector<ConnectionSlot> held;
        held.push_back(limits.admit(a));
        held.push_back(limits.admit(a));
        QVERIFY(held[0].admitted() && held[1].admitted());
        QVERIFY(!limits.admit(a).admitted());   // a's share is used up
        held.push_back(limits.admit(b));
        held.push_back(limits.admit(b));
        held.push_back(limits.admit(c));
        QCOMPARE(limits.openCount(), 5);
        QVERIFY(!limits.admit(make_address("10.0.0.4")).admitted());   // the whole cap
        QCOMPARE(limits.openCount(), 5);

        held.erase(held.begin());   // one of a's places given back
        QCOMPARE(limits.openCount(), 4);
        ConnectionSlot again = limits.admit(a);
        QVERIFY(again.admitted());
        QVERIFY(!limits.admit(a).admitted());

        // A moved slot gives its place back once only.
        ConnectionSlot moved = std::move(again);
        again = ConnectionSlot();
        QCOMPARE(limits.openCount(), 5);
        moved = ConnectionSlot();
        QCOMPARE(limits.openCount(), 4);
        held.clear();
        QCOMPARE(limits.openCount(), 0);
    }

    void handlerQueueIsBounded()
    {
        auto gate = std::make_shared<Gate>();
        HandlerPool pool(2, 3);
        QVERIFY(pool.submit(gate));
        QVERIFY(pool.submit(gate));
        QTRY_COMPARE(gate->started.load(), 2);   // both threads busy
        for (int i = 0; i < 3; ++i)
            QVERIFY(pool.submit(gate));
        QVERIFY(!pool.submit(gate));   // the queue is full
        gate->release();
        QTRY_COMPARE(gate->ran.load(), 5);
        QVERIFY(!gate->onCaller);
        QVERIFY(pool.submit(gate));   // room again
        QTRY_COMPARE(gate->ran.load(), 6);
        pool.stop();
        QVERIFY(!pool.submit(gate));
    }
};

QTEST_GUILESS_MAIN(ConnectionLimitsTest)
#include "connection_limits_test.moc"
