#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The fixed set of threads that run handlers. Handlers may block on the
// database, so they never run on an I/O thread; the I/O side hands over a
// parsed request and gets the answer back on its own strand. The queue is
// bounded: when it is full the I/O side answers 503 itself.
namespace server {

class HandlerTask
{
public:
    virtual ~HandlerTask() = default;
    // Runs on a pool thread.
    virtual void runHandler() = 0;
};

class HandlerPool
{
public:
    HandlerPool(int threads, std::size_t queueLimit);
    ~HandlerPool();
    HandlerPool(const HandlerPool &) = delete;
    HandlerPool &operator=(const HandlerPool &) = delete;

    // False when the queue is full or the pool has stopped.
    bool submit(std::shared_ptr<HandlerTask> task);
    // Lets running tasks finish, drops queued ones and joins the threads.
    void stop();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<HandlerTask>> m_tasks;
    std::vector<std::thread> m_threads;
    std::size_t m_queueLimit;
    bool m_stopping = false;
};

} // namespace server
