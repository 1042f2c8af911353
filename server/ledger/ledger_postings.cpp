/*
 * Writes the cash movements and balanced journal entries of one ledger operation, then links them
 * to its code. cash() and journal() insert rows under provisional codes and remember their ids;
 * finish() comes last, when the operation's code is known, and walks those ids to set the
 * reference and assign the final codes. The id lists are not emptied, so one object serves one
 * operation.
 */
#include "server/ledger/ledger_postings.h"

#include "server/api/caller.h"
#include "server/api/record_codes.h"
#include "server/http/http_error.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

#include <QUuid>
#include <stdexcept>

namespace server {

namespace {

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Empty text becomes NULL, so a movement without a client, loan or payment does not store an empty
// string.
QVariant optionalParam(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

LedgerPostings::LedgerPostings(Transaction &tx, const Caller &caller, QDate today)
    : m_tx(tx)
    , m_caller(caller)
    , m_today(today)
{
}

void LedgerPostings::cash(const CashMove &move, const char *insufficientMessage)
{
    const QString organizationId = m_caller.organizationId();
    // Test and change are one statement, so two movements cannot both spend the same money. From a
    // balance of 1000, -1000 leaves 0 and is accepted, while -1001 matches no row.
    const qint64 changed = m_tx.exec(
        u"UPDATE accounts SET balance_cents = balance_cents + ?, updated_at = ? "
        "WHERE id = ? AND organization_id = ? AND balance_cents + ? >= 0"_qs,
        {move.amountCents, utcNowText(), move.accountId, organizationId, move.amountCents});
    // An account missing from this organization also matches no row and gets the same message.
    if (changed != 1)
        throw Unprocessable(insufficientMessage);
    const QString id = newId();
    // The id doubles as the code, which must be unique in the organization, until finish()
    // replaces it. A zero amount counts as a deposit.
    m_tx.exec(u"INSERT INTO cash_entries (id, organization_id, code, account_id, type, source, amount_cents, "
              "description, client_name, loan_id, payment_id, created_by, created_by_name, created_at) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
              {id, organizationId, id, move.accountId, move.amountCents >= 0 ? u"deposit"_qs : u"withdrawal"_qs,
               move.source, move.amountCents, move.description, optionalParam(move.clientName),
               optionalParam(move.loanId), optionalParam(move.paymentId), m_caller.userId(), m_caller.displayName(),
               utcNowText()});
    m_cashIds.push_back(id);
}

void LedgerPostings::journal(const QString &source, const QString &description, const QString &loanId,
                             const std::vector<JournalLine> &lines)
{
    // The totals are compared before any insert, so an unbalanced entry leaves no rows. It is a
    // logic_error because the lines come from calling code, not from the user.
    qint64 debit = 0;
    qint64 credit = 0;
    for (const JournalLine &line : lines) {
        debit += line.debitCents;
        credit += line.creditCents;
    }
    if (debit != credit)
        throw std::logic_error("unbalanced journal entry");
    const QString id = newId();
    const QString now = utcNowText();
    m_tx.exec(u"INSERT INTO journal_entries (id, organization_id, code, source, description, loan_id, created_at, "
              "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs,
              {id, m_caller.organizationId(), id, source, description, optionalParam(loanId), now, now});
    int position = 0;
    for (const JournalLine &line : lines) {
        // A line with nothing on either side is left out without using up a position, so stored
        // positions run 1, 2, 3 with no gap.
        if (line.debitCents == 0 && line.creditCents == 0)
            continue;
        m_tx.exec(u"INSERT INTO journal_lines (entry_id, position, account, debit_cents, credit_cents) "
                  "VALUES (?, ?, ?, ?, ?)"_qs,
                  {id, ++position, line.account, line.debitCents, line.creditCents});
    }
    m_journalIds.push_back(id);
}

void LedgerPostings::finish(const QString &referenceCode)
{
    const QString organizationId = m_caller.organizationId();
    // Codes are assigned in the order the movements were posted.
    for (const QString &id : m_cashIds) {
        m_tx.exec(u"UPDATE cash_entries SET reference_code = ? WHERE id = ?"_qs, {referenceCode, id});
        assignRecordCode(m_tx, u"cash_entries"_qs, id, organizationId, u"MOV"_qs, m_today);
    }
    for (const QString &id : m_journalIds) {
        m_tx.exec(u"UPDATE journal_entries SET reference = ? WHERE id = ?"_qs, {referenceCode, id});
        assignRecordCode(m_tx, u"journal_entries"_qs, id, organizationId, u"LAN"_qs, m_today);
    }
}

} // namespace server
