/*
 * Runs tasks on a fixed number of threads fed from one bounded queue. submit() appends a task and
 * wakes one worker, work() takes the oldest and runs it with the mutex free, and stop() raises the
 * flag that ends each worker's loop.
 */
#include "server/http/handler_pool.h"

#include <algorithm>

namespace server {

HandlerPool::HandlerPool(int threads, std::size_t queueLimit)
    : m_queueLimit(std::max<std::size_t>(1, queueLimit))
{
    const int count = std::max(1, threads);
    m_threads.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        m_threads.emplace_back([this] { work(); });
}

HandlerPool::~HandlerPool()
{
    stop();
}

bool HandlerPool::submit(std::shared_ptr<HandlerTask> task)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_tasks.size() >= m_queueLimit)
            return false;
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
    return true;
}

void HandlerPool::stop()
{
    // Holds the queued tasks until stop() returns, so they are destroyed after the threads are
    // joined and without the mutex held.
    std::deque<std::shared_ptr<HandlerTask>> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_tasks);
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
    m_threads.clear();
}

void HandlerPool::work()
{
    for (;;) {
        std::shared_ptr<HandlerTask> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            // Tested before the queue is touched: a worker woken by stop() leaves without taking
            // another task.
            if (m_stopping)
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task->runHandler();
    }
}

} // namespace server
