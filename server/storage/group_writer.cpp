#include "server/storage/group_writer.h"

#include "server/storage/transaction.h"

#include <cstdio>
#include <cstdlib>

namespace server {

namespace {

// A larger group holds the write lock longer before anyone is answered.
constexpr std::size_t kMaxGroup = 256;

} // namespace

GroupWriter::GroupWriter(std::unique_ptr<SqlConnection> connection, const void *owner, Flush flush,
                         FlushGate *gate)
    : m_connection(std::move(connection))
    , m_owner(owner)
    , m_flush(std::move(flush))
    , m_gate(gate)
{
    if (m_flush)
        m_flushThread = std::thread([this] { flushLoop(); });
    m_thread = std::thread([this] { loop(); });
}

GroupWriter::~GroupWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
    if (m_flush) {
        {
            std::lock_guard lock(m_flushMutex);
            m_flushStopping = true;
        }
        m_flushWake.notify_all();
        m_flushThread.join();
    }
}

void GroupWriter::answer(const std::deque<Job *> &jobs)
{
    for (Job *job : jobs) {
        const std::lock_guard jobLock(job->mutex);
        job->done = true;
        job->finished.notify_one();
    }
}

void GroupWriter::flushLoop()
{
    std::unique_lock lock(m_flushMutex);
    for (;;) {
        m_flushWake.wait(lock, [&] { return m_flushStopping || !m_toFlush.empty(); });
        if (m_toFlush.empty())
            return;   // stopping, and everything flushed
        // One flush makes every group committed so far durable.
        std::deque<Committed> groups;
        groups.swap(m_toFlush);
        lock.unlock();
        try {
            m_flush();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "orbalend-server: committed writes could not be flushed to disk (%s); stopping\n",
                         error.what());
            std::abort();
        }
        for (Committed &group : groups) {
            answer(group.jobs);
            group.pass.reset();
        }
        lock.lock();
    }
}

void GroupWriter::run(const Work &work)
{
    Job job;
    job.work = &work;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(&job);
    }
    m_wake.notify_one();
    {
        std::unique_lock lock(job.mutex);
        job.finished.wait(lock, [&] { return job.done; });
    }
    if (job.error)
        std::rethrow_exception(job.error);
}

int GroupWriter::queued() const
{
    std::lock_guard lock(m_mutex);
    return int(m_queue.size());
}

long long GroupWriter::groupsCommitted() const
{
    std::lock_guard lock(m_mutex);
    return m_groups;
}

void GroupWriter::loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;   // stopping, and nothing left
        std::deque<Job *> group;
        while (!m_queue.empty() && group.size() < kMaxGroup) {
            group.push_back(m_queue.front());
            m_queue.pop_front();
        }
        lock.unlock();
        std::unique_ptr<FlushGate::Pass> pass;
        const bool committed = runGroup(group, pass);
        if (committed && m_flush) {
            {
                std::lock_guard flushLock(m_flushMutex);
                m_toFlush.push_back({std::move(group), std::move(pass)});
            }
            m_flushWake.notify_one();
        } else {
            answer(group);
        }
        lock.lock();
    }
}

bool GroupWriter::runGroup(std::deque<Job *> &group, std::unique_ptr<FlushGate::Pass> &pass)
{
    const auto failAll = [&](std::exception_ptr error) {
        for (Job *job : group)
            job->error = error;
    };
    try {
        // IMMEDIATE: take the write lock now, not halfway through a work.
        m_connection->command("BEGIN IMMEDIATE");
    } catch (...) {
        failAll(std::current_exception());
        return false;
    }
    bool anyChange = false;
    {
        Transaction tx(*m_connection, SqlDialect::Sqlite, Transaction::Scope::Borrowed);
        const Transaction::Active active(m_owner, tx);
        for (Job *job : group) {
            try {
                tx.inSavepoint(*job->work);
                anyChange = true;
            } catch (...) {
                job->error = std::current_exception();
            }
            if (tx.broken())
                break;
        }
        if (tx.broken()) {
            try {
                m_connection->command("ROLLBACK");
            } catch (...) {
            }
            failAll(std::make_exception_ptr(
                StorageError("A write could not be undone; its whole commit group was abandoned.")));
            return false;
        }
    }
    try {
        // Taken before COMMIT: from the moment the group can be seen until
        // it is flushed, reads wait for it.
        if (m_gate && anyChange)
            pass = std::make_unique<FlushGate::Pass>(*m_gate);
        m_connection->command(anyChange ? "COMMIT" : "ROLLBACK");
        std::lock_guard lock(m_mutex);
        ++m_groups;
    } catch (...) {
        pass.reset();
        const std::exception_ptr error = std::current_exception();
        try {
            m_connection->command("ROLLBACK");
        } catch (...) {
        }
        failAll(error);
        return false;
    }
    return anyChange;
}

} // namespace server
