/*
 * Finds open loans that have fallen behind and writes a notification for each recipient, marking
 * the loan so that it is not picked up again. noticeOverdueLoans does this for one organisation;
 * OverdueSweep runs it from a background thread for the organisations that have candidates.
 */
#include "server/ledger/overdue_notices.h"

#include "server/api/organization_today.h"
#include "server/http/request_id.h"
#include "server/http/server_log.h"
#include "server/storage/database.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

namespace server {

int noticeOverdueLoans(Transaction &tx, const QString &organizationId, QDate today)
{
    // A loan due today is not yet overdue, hence the strict comparison. A NULL oldest due date
    // fails it, so loans with nothing open are skipped.
    const std::vector<SqlRow> loans = tx.all(
        u"SELECT l.id, l.code, c.name, l.oldest_open_due_date, l.officer_id FROM loans l "
        "JOIN clients c ON c.id = l.client_id WHERE l.organization_id = ? AND l.state = 'open' "
        "AND l.oldest_open_due_date < ? AND l.overdue_noticed_at IS NULL"_qs,
        {organizationId, today.toString(Qt::ISODate)});
    if (loans.empty())
        return 0;
    const QString now = utcNowText();
    for (const SqlRow &loan : loans) {
        // One query covers both roles, so a manager who is also the loan's officer matches once
        // and gets one notification.
        const std::vector<SqlRow> recipients = tx.all(
            u"SELECT id FROM memberships WHERE organization_id = ? AND status = 'active' "
            "AND (role = 'manager' OR user_id = ?) ORDER BY created_at, id"_qs,
            {organizationId, loan.text(4)});
        const QString since = QDate::fromString(loan.text(3), Qt::ISODate).toString(u"dd/MM/yyyy"_qs);
        const QString body = u"O crédito "_qs + loan.text(1) + u" de "_qs + loan.text(2)
            + u" tem prestações em atraso desde "_qs + since + u"."_qs;
        for (const SqlRow &recipient : recipients)
            tx.exec(u"INSERT INTO notifications (id, organization_id, recipient_membership_id, title, body, category, "
                    "route, record_id, created_at) VALUES (?, ?, ?, ?, ?, 'overdue', 'collections', ?, ?)"_qs,
                    {QString::fromStdString(newUuid()), organizationId, recipient.text(0), u"Crédito em atraso"_qs,
                     body, loan.text(0), now});
        // Set in the same transaction as the notifications, so both are kept or neither is. It is
        // set even when nobody was found to tell.
        tx.exec(u"UPDATE loans SET overdue_noticed_at = ? WHERE id = ?"_qs, {now, loan.text(0)});
    }
    return int(loans.size());
}

OverdueSweep::OverdueSweep(Database &db, std::chrono::seconds interval)
    : m_db(db)
    , m_interval(interval)
{
    m_thread = std::thread([this] {
        std::unique_lock lock(m_mutex);
        // wait_for answers false when the interval passes without a stop, which runs a sweep, and
        // true once stopping. The first sweep therefore comes one interval after construction.
        while (!m_wake.wait_for(lock, m_interval, [this] { return m_stopping; })) {
            // Released while sweeping so the destructor can set the flag meanwhile; join still
            // waits for the running pass.
            lock.unlock();
            // An exception leaving the thread function would end the process; logged here, the
            // next interval tries again.
            try {
                sweep(m_db);
            } catch (const std::exception &error) {
                logLine(std::string("overdue sweep failed: ") + error.what());
            }
            lock.lock();
        }
    });
}

OverdueSweep::~OverdueSweep()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

int OverdueSweep::sweep(Database &db)
{
    return db.write([](Transaction &tx) {
        // Candidates by the latest "today" anywhere (UTC+2 at most ahead of
        // UTC); each organisation then checks against its own today.
        const QString bound = serverNowUtc().addDays(1).date().toString(Qt::ISODate);
        // At 23:00 UTC on the 10th the bound is the 11th, so a loan due on the 10th is a
        // candidate. It is noticed where today is already the 11th and left alone where it is
        // still the 10th.
        const std::vector<SqlRow> organizations = tx.all(
            u"SELECT DISTINCT organization_id FROM loans WHERE state = 'open' AND oldest_open_due_date < ? "
            "AND overdue_noticed_at IS NULL"_qs,
            {bound});
        int noticed = 0;
        for (const SqlRow &organization : organizations)
            noticed += noticeOverdueLoans(tx, organization.text(0), organizationToday(tx, organization.text(0)));
        return noticed;
    });
}

} // namespace server
