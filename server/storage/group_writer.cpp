#include "server/storage/group_writer.h"

#include "server/storage/transaction.h"

namespace server {

namespace {

// A larger group holds the write lock longer before anyone is answered.
constexpr std::size_t kMaxGroup = 256;

} // namespace

GroupWriter::GroupWriter(std::unique_ptr<SqlConnection> connection, const void *owner)
    : m_connection(std::move(connection))
    , m_owner(owner)
{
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
        runGroup(group);
        for (Job *job : group) {
            const std::lock_guard jobLock(job->mutex);
            job->done = true;
            job->finished.notify_one();
        }
        lock.lock();
    }
}

void GroupWriter::runGroup(std::deque<Job *> &group)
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
        return;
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
            return;
        }
    }
    try {
        m_connection->command(anyChange ? "COMMIT" : "ROLLBACK");
        std::lock_guard lock(m_mutex);
        ++m_groups;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        try {
            m_connection->command("ROLLBACK");
        } catch (...) {
        }
        failAll(error);
    }
}

} // namespace server
