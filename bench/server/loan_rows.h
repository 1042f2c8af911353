/*
 * Builds linked rows through a caller's transaction, keeping each loan's stored totals in step
 * with its installments and payments. The constructor inserts the product that the loans share,
 * addClients fills the list of client ids, and addLoan then picks from that list, so at least one
 * client must exist before the first loan. Amounts are whole cents, and ids are made here, so rows
 * can name each other without reading anything back.
 */
#pragma once

#include "server/storage/transaction.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QUuid>

// Loans written straight into a bench server's database, as disbursement
// and on-time payments would leave them: a flat product at 5 % a month,
// clients, and per loan its request, its stored figures and its monthly
// installments, the first `paidRows` settled (with one payment row each
// when asked), the loan paid when all are. Only for benches, so that
// thousands of loans exist before the first figure.
namespace bench {

class LoanRows
{
public:
    LoanRows(server::Transaction &tx, QString organizationId, QString userId, QString accountId)
        : m_tx(tx), m_organizationId(std::move(organizationId)), m_userId(std::move(userId)),
          m_accountId(std::move(accountId)), m_now(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))
    {
        // The product goes in first because its id is written into each request and loan.
        m_productId = newId();
        m_tx.exec(u"INSERT INTO products (id, organization_id, code, name, status, rate_period, interest_method, "
                  "payment_frequency, term_unit, min_amount_cents, max_amount_cents, min_months, max_months, "
                  "created_at, updated_at) VALUES (?, ?, 'PRD-BENCH', 'Crédito Fixo', 'active', 'monthly', 'flat', "
                  "'monthly', 'months', 100000, 100000000, 3, 360, ?, ?)"_qs,
                  {m_productId, m_organizationId, m_now, m_now});
    }

    static QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    // `count` clients, every other one a woman.
    void addClients(int count)
    {
        // Codes count from 1 and names from 0: the first client is CLI-BCH-000001, "Cliente de
        // Teste 0". A further call appends to the list but starts its codes at 1 again.
        for (int i = 0; i < count; ++i) {
            const QString id = newId();
            m_clients << id;
            m_tx.exec(u"INSERT INTO clients (id, organization_id, code, name, gender, registration_date, created_at, "
                      "updated_at) VALUES (?, ?, ?, ?, ?, '2026-01-01', ?, ?)"_qs,
                      {id, m_organizationId, u"CLI-BCH-%1"_qs.arg(i + 1, 6, 10, QLatin1Char('0')),
                       u"Cliente de Teste %1"_qs.arg(i), i % 2 == 0 ? u"female"_qs : u"male"_qs, m_now, m_now});
        }
    }

    // Loan number `number` of `rows` monthly installments disbursed on
    // `disbursed`; answers its id.
    QString addLoan(int number, qint64 principalPerRow, int rows, int paidRows, QDate disbursed, bool withPayments)
    {
        // Both ids are made before either insert, since the request names its loan and the loan
        // names its request.
        const QString requestId = newId();
        const QString loanId = newId();
        // Loans go round the clients in turn: with 800 clients, loan 800 returns to the first one.
        // An empty list would make this a division by zero.
        const QString clientId = m_clients[number % m_clients.size()];
        // One twentieth is the 5 % flat interest, the same for each row: 100000 cents give 5000,
        // an installment of 105000. Integer division drops any fraction of a cent.
        const qint64 interestPerRow = principalPerRow / 20;
        const qint64 principal = principalPerRow * rows;
        // paidRows must lie between 0 and rows, or the open amounts below turn negative or exceed
        // the loan. With 12 rows of 100000 and 7 paid, 5 stay open: 500000 principal and 25000
        // interest, a balance of 525000.
        const int open = rows - paidRows;
        const bool paid = open == 0;
        const QString at = QDateTime(disbursed, QTime(9, 0), Qt::UTC).toString(Qt::ISODateWithMs);
        const QString code = u"CRE-BCH-%1"_qs.arg(number + 1, 6, 10, QLatin1Char('0'));
        m_tx.exec(u"INSERT INTO requests (id, organization_id, code, stage, client_id, product_id, amount_cents, "
                  "months, term_unit, created_by, created_by_name, loan_id, created_at, updated_at) VALUES (?, ?, ?, "
                  "'disbursed', ?, ?, ?, ?, 'months', ?, 'Gestor de Teste', ?, ?, ?)"_qs,
                  {requestId, m_organizationId, u"PED-BCH-%1"_qs.arg(number + 1, 6, 10, QLatin1Char('0')), clientId,
                   m_productId, principal, qint64(rows), m_userId, loanId, at, at});
        // These totals are computed from the arguments, not summed from the installments, so a
        // change to the loop below must be matched here. The oldest open due date is that of row
        // paidRows + 1, or null once the loan is paid. payments_count stays 0 when no payment rows
        // are asked for, even if installments are settled.
        m_tx.exec(u"INSERT INTO loans (id, organization_id, code, request_id, client_id, product_id, account_id, "
                  "currency, state, amount_cents, principal_cents, balance_cents, open_principal_cents, "
                  "open_interest_cents, oldest_open_due_date, installment_cents, payments_count, "
                  "settled_installments, total_installments, maturity_date, months, term_unit, payment_frequency, "
                  "interest_method, rate_period, annual_rate_bps, rate_bps, officer_id, officer_name, disbursed_at, "
                  "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'MZN', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                  "?, 'months', 'monthly', 'flat', 'monthly', 500, 500, ?, 'Gestor de Teste', ?, ?, ?)"_qs,
                  {loanId, m_organizationId, code, requestId, clientId, m_productId, m_accountId,
                   paid ? u"paid"_qs : u"open"_qs, principal, principal, (principalPerRow + interestPerRow) * open,
                   principalPerRow * open, interestPerRow * open,
                   paid ? QVariant() : QVariant(disbursed.addMonths(paidRows + 1).toString(Qt::ISODate)),
                   principalPerRow + interestPerRow, qint64(withPayments ? paidRows : 0), qint64(paidRows),
                   qint64(rows), disbursed.addMonths(rows).toString(Qt::ISODate), qint64(rows), m_userId, at, at,
                   at});
        for (int row = 1; row <= rows; ++row) {
            const bool settled = row <= paidRows;
            // Counted from the disbursement date rather than the previous due date, so a short
            // month does not shift later ones: from 31 January, row 1 falls on the last day of
            // February and row 2 on 31 March.
            const QDate due = disbursed.addMonths(row);
            // Settled rows of a partly paid loan carry their due date, so the caller picks
            // paidRows to keep them in the past. A wholly paid loan settles all its rows on the
            // day of disbursement, which allows a recent loan to be paid before its due dates
            // arrive.
            const QString settledAt = QDateTime(paid ? disbursed : due, QTime(9, 0), Qt::UTC).toString(Qt::ISODateWithMs);
            const QString installmentId = newId();
            // A row is either settled in full or untouched. settled_on is the first ten characters
            // of the timestamp, its date part.
            m_tx.exec(u"INSERT INTO installments (id, organization_id, loan_id, number, due_date, principal_cents, "
                      "interest_cents, paid_principal_cents, paid_interest_cents, settled_at, settled_on, created_at, "
                      "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                      {installmentId, m_organizationId, loanId, qint64(row), due.toString(Qt::ISODate),
                       principalPerRow, interestPerRow, settled ? principalPerRow : 0, settled ? interestPerRow : 0,
                       settled ? QVariant(settledAt) : QVariant(),
                       settled ? QVariant(settledAt.left(10)) : QVariant(), at, at});
            // Follows the installment's insert because the payment's allocations name that row.
            if (settled && withPayments)
                addPayment(loanId, installmentId, principalPerRow, interestPerRow, settledAt, number, row);
        }
        return loanId;
    }

private:
    void addPayment(const QString &loanId, const QString &installmentId, qint64 principal, qint64 interest,
                    const QString &at, int loan, int row)
    {
        // One payment covers exactly one installment. Its code joins the loan number, counted from
        // 1, and the row: loan 0, row 3 becomes REC-BCH-1-3, so codes differ as long as loan
        // numbers do.
        const QString id = newId();
        m_tx.exec(u"INSERT INTO payments (id, organization_id, code, loan_id, account_id, amount_cents, method, "
                  "status, principal_cents, interest_cents, created_by, created_by_name, created_at, updated_at) "
                  "VALUES (?, ?, ?, ?, ?, ?, 'cash', 'confirmed', ?, ?, ?, 'Gestor de Teste', ?, ?)"_qs,
                  {id, m_organizationId, u"REC-BCH-%1-%2"_qs.arg(loan + 1).arg(row), loanId, m_accountId,
                   principal + interest, principal, interest, m_userId, at, at});
        // The two allocations add up to the payment's amount, split as in its own principal and
        // interest columns.
        m_tx.exec(u"INSERT INTO payment_allocations (payment_id, installment_id, component, amount_cents) "
                  "VALUES (?, ?, 'principal', ?), (?, ?, 'interest', ?)"_qs,
                  {id, installmentId, principal, id, installmentId, interest});
    }

    // Held by reference, so the transaction must outlive this object; committing is left to its
    // owner.
    server::Transaction &m_tx;
    QString m_organizationId;
    QString m_userId;
    QString m_accountId;
    // One timestamp, taken at construction, for the product and the clients; loans and their rows
    // are dated from disbursement instead.
    QString m_now;
    QString m_productId;
    QStringList m_clients;
};

} // namespace bench
