#pragma once

#include <QDate>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// The "overdue" notifications: once per loan, when it is first seen overdue,
// to the loan's officer and the organisation's managers. Every ledger write
// looks for newly overdue loans of its organisation (an indexed query that
// finds nothing on most days), and a sweep looks over every organisation at
// intervals, so a loan that falls behind on a quiet day is still told about.
namespace server {

class Database;
class Transaction;

// Answers how many loans were told about.
int noticeOverdueLoans(Transaction &tx, const QString &organizationId, QDate today);

class OverdueSweep
{
public:
    OverdueSweep(Database &db, std::chrono::seconds interval);
    ~OverdueSweep();   // stops and joins
    OverdueSweep(const OverdueSweep &) = delete;
    OverdueSweep &operator=(const OverdueSweep &) = delete;

    // One pass over every organisation (also what the thread runs).
    static int sweep(Database &db);

private:
    Database &m_db;
    std::chrono::seconds m_interval;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace server
