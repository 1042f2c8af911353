#pragma once

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <map>
#include <type_traits>
#include <utility>

// Counters of the REST client's requests in flight, which the activity bar
// and the saving indicator follow. Live reads count as reads; writes, retries
// and cancellations as writes. Everything runs on the user-interface thread.
//
// Listeners are plain callbacks (added, then removed by the id they were given)
// or, for QObject owners, the `changed()` signal; both are told after every
// change of a counter.
class ApiActivity : public QObject
{
    Q_OBJECT

public:
    using ListenerId = quint64;

    int reads() const { return m_reads; }
    int writes() const { return m_writes; }

    ListenerId addListener(std::function<void()> callback);
    void removeListener(ListenerId id);

    // Counts the action that `start` begins as a write (or a read), from
    // before it starts until it ends, whether it succeeds or fails, and hands
    // back its result or failure. `start` returns the action's QCoro::Task and
    // must not itself be a coroutine that captures.
    template<typename Start>
    std::invoke_result_t<Start> track(Start start, bool write);

    // The same count for a stretch of a coroutine: one more from construction
    // to destruction.
    class Scope
    {
    public:
        Scope(ApiActivity &activity, bool write);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        ApiActivity &m_activity;
        bool m_write;
    };

signals:
    void changed();

private:
    void adjust(bool write, int delta);
    void notify();

    int m_reads = 0;
    int m_writes = 0;
    ListenerId m_nextId = 1;
    std::map<ListenerId, std::function<void()>> m_listeners;
};

// The one instance for the whole program, created at its first use.
ApiActivity &apiActivity();

template<typename Start>
std::invoke_result_t<Start> ApiActivity::track(Start start, bool write)
{
    const Scope counted(*this, write);
    co_return co_await start();
}
