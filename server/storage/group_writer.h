#pragma once

#include "server/storage/flush_gate.h"
#include "server/storage/sql_connection.h"
#include "server/storage/sql_dialect.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// SQLite's one writer: a thread that owns the write connection and runs the
// write works handed to it in commit groups. Whatever queued while the
// previous group was committing forms the next group: one BEGIN IMMEDIATE,
// each work in its own SAVEPOINT (a work that throws loses only its own
// changes and its caller gets the exception), one COMMIT, so one fsync for
// the whole group. A caller is answered only after its group's COMMIT
// succeeded; a failed COMMIT fails every caller of the group.
//
// With a flush (the connection then commits without waiting for the disk),
// a committed group passes to a second thread that makes it durable while
// the writer runs the next group; its callers are answered only after that
// flush. Until then the group holds a pass of `gate`, so a read that may
// have seen it waits for the flush too (flush_gate.h). A flush that fails
// stops the process: what it committed is visible already and can neither
// be promised nor taken back.
namespace server {

class FlushGate;
class Transaction;

class GroupWriter
{
public:
    using Work = std::function<void(Transaction &)>;

    // `owner` marks the transactions the works run in (see
    // Transaction::openOnThisThread).
    using Flush = std::function<void()>;
    GroupWriter(std::unique_ptr<SqlConnection> connection, const void *owner, Flush flush = {},
                FlushGate *gate = nullptr);
    ~GroupWriter();   // finishes what is queued, then stops
    GroupWriter(const GroupWriter &) = delete;
    GroupWriter &operator=(const GroupWriter &) = delete;

    // Runs `work` in the next group; blocks until that group committed
    // (or failed) and rethrows the work's or the commit's failure.
    void run(const Work &work);

    // Works waiting for a group (for tests that build a group on purpose).
    int queued() const;
    // Groups committed so far.
    long long groupsCommitted() const;

private:
    struct Job
    {
        const Work *work = nullptr;
        std::exception_ptr error;
        // Each caller is woken alone, not the whole crowd through one
        // shared condition and lock. Notified under its own lock, so the
        // caller cannot return (and destroy the job) before the writer let go.
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };

    struct Committed
    {
        std::deque<Job *> jobs;
        std::unique_ptr<FlushGate::Pass> pass;
    };

    void loop();
    // Answers whether the group committed changes.
    bool runGroup(std::deque<Job *> &group, std::unique_ptr<FlushGate::Pass> &pass);
    static void answer(const std::deque<Job *> &jobs);
    void flushLoop();

    std::unique_ptr<SqlConnection> m_connection;
    const void *m_owner;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job *> m_queue;
    bool m_stopping = false;
    long long m_groups = 0;
    std::thread m_thread;

    Flush m_flush;
    FlushGate *m_gate;
    std::mutex m_flushMutex;
    std::condition_variable m_flushWake;
    std::deque<Committed> m_toFlush;
    bool m_flushStopping = false;
    std::thread m_flushThread;
};

} // namespace server
