#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// What the client risk model reads of each loan a client ever held, as of
// today: two queries for any number of clients.
namespace server {

class Transaction;

struct LoanRiskFacts
{
    bool open = false;          // active or overdue
    bool settled = false;       // paid or settled by resolution
    bool writtenOff = false;
    bool restructured = false;  // adjusted at least once
    int maxDaysLate = 0;        // largest delay of any installment (to settlement, or to today while open)
    int daysOverdue = 0;        // of an open loan
    qint64 overdueCents = 0;    // of an open loan
};

// By client id; clients without loans are absent.
std::map<QString, std::vector<LoanRiskFacts>> ledgerRiskFacts(Transaction &tx, const QString &organizationId,
                                                              const QStringList &clientIds, QDate today);

} // namespace server
