#pragma once

#include <QDate>
#include <QString>
#include <vector>

// The books of a money movement, written in the transaction of the write
// that makes it: a cash entry on the account (its balance moves with it) and
// a balanced journal entry. Codes ("MOV-…", "LAN-…") and the originating
// record's code are put in last, by finish(), so the code counters stay
// locked for as short a time as possible.
namespace server {

class Caller;
class Transaction;

struct JournalLine
{
    QString account;   // chart code: "1000", "1200", …
    qint64 debitCents = 0;
    qint64 creditCents = 0;
};

struct CashMove
{
    QString accountId;
    QString source;           // "disbursement", "payment", "loan.topup", "payment.reversal"
    qint64 amountCents = 0;   // signed: + in, − out
    QString description;
    QString clientName;
    QString loanId;
    QString paymentId;
};

class LedgerPostings
{
public:
    LedgerPostings(Transaction &tx, const Caller &caller, QDate today);

    // Moves the account's balance; an outflow larger than the balance is
    // refused with `insufficientMessage` (422) and nothing is written.
    void cash(const CashMove &move, const char *insufficientMessage = "Saldo insuficiente na conta.");
    // Σ debits must equal Σ credits (a programming error otherwise).
    void journal(const QString &source, const QString &description, const QString &loanId,
                 const std::vector<JournalLine> &lines);
    // Writes `referenceCode` into every entry made here, then their codes.
    void finish(const QString &referenceCode);

private:
    Transaction &m_tx;
    const Caller &m_caller;
    QDate m_today;
    std::vector<QString> m_cashIds;
    std::vector<QString> m_journalIds;
};

} // namespace server
