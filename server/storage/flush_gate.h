#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

// PostgreSQL lets a write's commit be seen before it is flushed (its locks
// go first; postgres_connection.h), so a read could answer with a write that
// a power cut would still take back. The gate closes that window inside this
// process: a write holds a pass from just before its commit is sent until
// its flush is confirmed; a read, once its statements have run, waits for
// the passes that were out at that moment (whatever it saw was committed
// before then) and never for later ones. With no write in flight a read
// passes on one atomic load.
namespace server {

class FlushGate
{
public:
    // Held by a write from before its COMMIT is sent until it returns.
    class Pass
    {
    public:
        explicit Pass(FlushGate &gate);
        ~Pass();
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;

    private:
        FlushGate &m_gate;
        std::uint64_t m_number;
    };

    // Blocks until every pass handed out before this call is returned.
    void awaitEarlierWrites();

private:
    std::atomic<int> m_out{0};
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::set<std::uint64_t> m_passes;   // numbers still out
    std::uint64_t m_lastNumber = 0;
};

} // namespace server
