/*
 * Reads an organisation's ledger tables with plain SQL, so that what the server stored is judged
 * apart from the server's own calculations. ServerBooks finds the database through the harness's
 * configuration and sends every query through Database::read. faultIn walks a table of rules and
 * reports the first one broken, while fingerprint condenses the tables into one text to compare
 * before and after a step. disbursedLoanId goes the other way: it acts through the server to give
 * a test a loan to work on.
 */
#pragma once

#include "ledger_fixture.h"

#include "server/app/server_config.h"
#include "server/storage/database.h"

#include <QDir>

#include <algorithm>
#include <cstring>

// The books of one organisation read straight from a harness server's
// database through one lasting connection, for checks made after every step
// of a long run: what must hold whatever the loans went through, and a
// fingerprint of everything written, to see that a replayed key wrote
// nothing.
namespace testing_support {

// The organisation's id is passed on each call, so one object can check several organisations. An
// id that matches nothing breaks no rule: every rule filters by it, and the sums on both sides
// come out as 0. A test must therefore be sure of its id before it trusts an empty answer from
// faultIn.
class ServerBooks
{
public:
    // The location comes from the configuration in the "data" folder under the harness's data
    // folder, so that folder must be filled before this object is built. The harness is used only
    // during construction and no reference to it is kept.
    explicit ServerBooks(const ServerHarness &server)
        : m_database(server::databaseLocationOf(
              server::ServerConfig::load(QDir(server.dataFolder()).filePath(u"data"_qs))))
    {
    }

    // "" when the books hold; else which rule broke and where.
    QString faultIn(const QString &organizationId)
    {
        // All rules run within one read call and share its transaction. The return type is spelled
        // out because the lambda returns a built QString in one place and {} in another, from
        // which no type can be deduced.
        return m_database.read([&](server::Transaction &tx) -> QString {
            // Rules run in table order and the first broken one ends the walk, so later ones may
            // be broken too. A new rule needs only a table entry whose query returns no rows while
            // the books hold. Sums that may find nothing need COALESCE: comparing with NULL yields
            // NULL, which would hide a difference. For example, a schedule of 1000 principal and
            // 200 interest, with 300 and 50 paid, must leave a stored balance of 850; any other
            // figure returns the loan's code.
            for (const auto &[rule, sql] : kRules) {
                // The parentheses matter: they choose the vector constructor that takes a count
                // and a value, giving one copy of the id per placeholder. The rule on cash in the
                // journal has two, one for the journal side and one for the cash side, so it gets
                // the id twice.
                const std::vector<server::SqlRow> rows =
                    tx.all(QString::fromUtf8(sql), std::vector<QVariant>(countOf(sql), organizationId));
                // Only the first culprit is named, with the number of rows beside it to show how
                // far the fault spreads. Two payments with a zero allocation row each give
                // "allocation row of nothing: ", the code of one of them and " (2 rows)".
                if (!rows.empty())
                    return QString::fromUtf8(rule) + u": "_qs + rows.front().text(0) + u" ("_qs
                        + QString::number(rows.size()) + u" rows)"_qs;
            }
            return {};
        });
    }

    // Counts and sums over everything the ledger writes for the organisation.
    QString fingerprint(const QString &organizationId)
    {
        return m_database.read([&](server::Transaction &tx) {
            // Every placeholder in this query is the organisation too, so the parameters are
            // filled in the same way as for the rules.
            const std::vector<server::SqlRow> rows = tx.all(QString::fromUtf8(kFingerprint),
                                                            std::vector<QVariant>(countOf(kFingerprint), organizationId));
            QStringList parts;
            // front() is valid even for an organisation without data, because a SELECT made only
            // of scalar subqueries, with no FROM of its own, returns exactly one row.
            for (int column = 0; column < rows.front().count(); ++column)
                parts << rows.front().text(column);
            // The separator keeps neighbouring figures apart: without it 1 and 12 would read the
            // same as 11 and 2. Comparing two fingerprints by eye also shows which position
            // changed.
            return parts.join(u'/');
        });
    }

    // Rows of a query of the test's own, read through the same connection.
    std::vector<server::SqlRow> rows(const QString &sql, const std::vector<QVariant> &params)
    {
        // Nothing is added to the query here, so the caller must filter by organisation itself and
        // give one parameter per placeholder, in order.
        return m_database.read([&](server::Transaction &tx) { return tx.all(sql, params); });
    }

private:
    // Counts every question mark in the text, even one inside a quoted SQL string. The queries
    // below may therefore use that character only as a placeholder, or the number of parameters
    // would no longer fit.
    static std::size_t countOf(const char *sql) { return std::size_t(std::count(sql, sql + std::strlen(sql), '?')); }

    // Each rule selects what breaks it (the first column names the culprit);
    // every "?" is the organisation.
    static constexpr std::pair<const char *, const char *> kRules[] = {
        {"journal entry whose debits differ from its credits",
         "SELECT e.code FROM journal_entries e JOIN journal_lines l ON l.entry_id = e.id WHERE e.organization_id = ? "
         "GROUP BY e.code HAVING SUM(l.debit_cents) <> SUM(l.credit_cents)"},
        {"account whose balance is not its opening plus its cash entries",
         "SELECT a.code FROM accounts a WHERE a.organization_id = ? AND a.balance_cents <> a.opening_balance_cents + "
         "COALESCE((SELECT SUM(c.amount_cents) FROM cash_entries c WHERE c.account_id = a.id), 0)"},
        {"cash in the journal that no cash entry moved",
         "SELECT 'cash' FROM (SELECT COALESCE(SUM(l.debit_cents - l.credit_cents), 0) AS journal FROM journal_entries e "
         "JOIN journal_lines l ON l.entry_id = e.id WHERE e.organization_id = ? AND l.account = '1000' AND "
         "e.source <> 'opening') j, (SELECT COALESCE(SUM(amount_cents), 0) AS cash FROM cash_entries WHERE "
         "organization_id = ? AND source <> 'opening') c WHERE j.journal <> c.cash"},
        {"payment whose allocation rows do not add up to its amount or its components",
         "SELECT p.code FROM payments p WHERE p.organization_id = ? AND (p.amount_cents <> "
         "p.principal_cents + p.interest_cents + p.late_interest_cents + p.penalty_cents OR p.principal_cents <> "
         "(SELECT COALESCE(SUM(a.amount_cents), 0) FROM payment_allocations a WHERE a.payment_id = p.id AND "
         "a.component = 'principal') OR p.interest_cents <> (SELECT COALESCE(SUM(a.amount_cents), 0) FROM "
         "payment_allocations a WHERE a.payment_id = p.id AND a.component = 'interest') OR p.late_interest_cents <> "
         "(SELECT COALESCE(SUM(a.amount_cents), 0) FROM payment_allocations a WHERE a.payment_id = p.id AND "
         "a.component = 'late_interest') OR p.penalty_cents <> (SELECT COALESCE(SUM(a.amount_cents), 0) FROM "
         "payment_allocations a WHERE a.payment_id = p.id AND a.component = 'penalty'))"},
        {"allocation row of nothing",
         "SELECT p.code FROM payments p JOIN payment_allocations a ON a.payment_id = p.id WHERE p.organization_id = ? "
         "AND a.amount_cents <= 0"},
        {"payment whose cash entries do not match its amount and status",
         "SELECT p.code FROM payments p LEFT JOIN (SELECT c.payment_id, SUM(CASE WHEN c.source = 'payment' THEN "
         "c.amount_cents ELSE 0 END) AS paid, SUM(CASE WHEN c.source = 'payment.reversal' THEN c.amount_cents ELSE 0 "
         "END) AS reversed FROM cash_entries c WHERE c.organization_id = ? AND c.payment_id IS NOT NULL GROUP BY "
         "c.payment_id) c ON c.payment_id = p.id WHERE p.organization_id = ? AND (COALESCE(c.paid, 0) <> "
         "p.amount_cents OR COALESCE(c.reversed, 0) <> CASE WHEN p.status = 'reversed' THEN -p.amount_cents ELSE 0 "
         "END)"},
        // Rows written as already paid when a schedule is replaced stand for
        // the payments of the rows they replaced; they carry no allocation
        // rows of their own (the per-loan rule below accounts for them).
        {"installment whose paid parts are not its confirmed payments' allocation rows",
         "SELECT i.id FROM installments i LEFT JOIN (SELECT a.installment_id, COUNT(*) AS rows_any, SUM(CASE WHEN "
         "p.status = 'confirmed' AND a.component = 'principal' THEN a.amount_cents ELSE 0 END) AS principal, "
         "SUM(CASE WHEN p.status = 'confirmed' AND a.component = 'interest' THEN a.amount_cents ELSE 0 END) AS "
         "interest, SUM(CASE WHEN p.status = 'confirmed' AND a.component = 'late_interest' THEN a.amount_cents ELSE "
         "0 END) AS late, SUM(CASE WHEN p.status = 'confirmed' AND a.component = 'penalty' THEN a.amount_cents ELSE "
         "0 END) AS penalty FROM payment_allocations a JOIN payments p ON p.id = a.payment_id WHERE "
         "p.organization_id = ? GROUP BY a.installment_id) s ON s.installment_id = i.id WHERE i.organization_id = ? "
         "AND (i.paid_late_interest_cents <> COALESCE(s.late, 0) OR i.paid_penalty_cents <> COALESCE(s.penalty, 0) "
         "OR (NOT (i.number = 1 AND s.rows_any IS NULL AND EXISTS (SELECT 1 FROM loan_adjustments d WHERE "
         "d.loan_id = i.loan_id)) AND (i.paid_principal_cents <> COALESCE(s.principal, 0) OR i.paid_interest_cents "
         "<> COALESCE(s.interest, 0))))"},
        // Per loan and per part: a replaced schedule's paid row splits what
        // was paid with the "principal first" reading, as the payments' rows do.
        {"loan whose current schedule's paid principal differs from its confirmed payments' allocation",
         "SELECT l.code FROM loans l WHERE l.organization_id = ? AND (SELECT COALESCE(SUM(i.paid_principal_cents), 0) "
         "FROM installments i WHERE i.loan_id = l.id AND i.archived = FALSE) <> (SELECT COALESCE(SUM(a.amount_cents), "
         "0) FROM payment_allocations a JOIN payments p ON p.id = a.payment_id WHERE p.loan_id = l.id AND "
         "p.status = 'confirmed' AND a.component = 'principal')"},
        {"loan whose current schedule's paid interest differs from its confirmed payments' allocation",
         "SELECT l.code FROM loans l WHERE l.organization_id = ? AND (SELECT COALESCE(SUM(i.paid_interest_cents), 0) "
         "FROM installments i WHERE i.loan_id = l.id AND i.archived = FALSE) <> (SELECT COALESCE(SUM(a.amount_cents), "
         "0) FROM payment_allocations a JOIN payments p ON p.id = a.payment_id WHERE p.loan_id = l.id AND "
         "p.status = 'confirmed' AND a.component = 'interest')"},
        {"installment paid beyond its due or below nothing",
         "SELECT i.id FROM installments i WHERE i.organization_id = ? AND (i.principal_cents < 0 OR "
         "i.interest_cents < 0 OR i.paid_principal_cents < 0 OR i.paid_interest_cents < 0 OR "
         "i.paid_late_interest_cents < 0 OR i.paid_penalty_cents < 0 OR i.paid_principal_cents > i.principal_cents "
         "OR i.paid_interest_cents > i.interest_cents)"},
        {"open or paid loan whose stored balance is not its current schedule's remainder",
         "SELECT l.code FROM loans l WHERE l.organization_id = ? AND l.state IN ('open', 'paid') AND l.balance_cents "
         "<> (SELECT COALESCE(SUM(i.principal_cents + i.interest_cents - i.paid_principal_cents - "
         "i.paid_interest_cents), 0) FROM installments i WHERE i.loan_id = l.id AND i.archived = FALSE)"},
        {"loan with a negative figure",
         "SELECT l.code FROM loans l WHERE l.organization_id = ? AND (l.balance_cents < 0 OR "
         "l.open_principal_cents < 0 OR l.open_interest_cents < 0)"},
        {"loan whose closing state disagrees with its resolutions",
         "SELECT l.code FROM loans l WHERE l.organization_id = ? AND ((SELECT COUNT(*) FROM loan_resolutions r WHERE "
         "r.loan_id = l.id AND r.reversal_id IS NULL) > 1 OR (l.state IN ('written_off', 'settled')) <> EXISTS "
         "(SELECT 1 FROM loan_resolutions r WHERE r.loan_id = l.id AND r.reversal_id IS NULL AND "
         "r.resolution_type = CASE l.state WHEN 'written_off' THEN 'write_off' ELSE 'settlement' END))"},
        {"loan whose payment count is not its confirmed payments",
         "SELECT l.code FROM loans l WHERE l.organization_id = ? AND l.payments_count <> (SELECT COUNT(*) FROM "
         "payments p WHERE p.loan_id = l.id AND p.status = 'confirmed')"},
        {"interest earned in the journal that payments did not collect",
         "SELECT 'interest' FROM (SELECT COALESCE(SUM(l.credit_cents - l.debit_cents), 0) AS journal FROM "
         "journal_entries e JOIN journal_lines l ON l.entry_id = e.id WHERE e.organization_id = ? AND "
         "l.account = '4000') j, (SELECT COALESCE(SUM(interest_cents), 0) AS paid FROM payments WHERE "
         "organization_id = ? AND status = 'confirmed') p WHERE j.journal <> p.paid"},
        {"charges earned in the journal that payments did not collect",
         "SELECT 'charges' FROM (SELECT COALESCE(SUM(l.credit_cents - l.debit_cents), 0) AS journal FROM "
         "journal_entries e JOIN journal_lines l ON l.entry_id = e.id WHERE e.organization_id = ? AND "
         "l.account = '4300') j, (SELECT COALESCE(SUM(late_interest_cents + penalty_cents), 0) AS paid FROM payments "
         "WHERE organization_id = ? AND status = 'confirmed') p WHERE j.journal <> p.paid"},
    };

    // Counts reveal added rows, while sums and the latest update time reveal changes to existing
    // ones. Neither is enough alone: moving 100 between two accounts leaves the balance sum as it
    // was, but the cash entries written for it raise their count. The requests and audit_log
    // counts make the check strict, since a replay that leaves only a row there still changes the
    // result. A table the ledger newly writes to needs its own subquery here, with the
    // organisation as its placeholder.
    static constexpr const char *kFingerprint =
        "SELECT (SELECT COUNT(*) FROM loans WHERE organization_id = ?), (SELECT COALESCE(SUM(version), 0) FROM loans "
        "WHERE organization_id = ?), (SELECT COALESCE(MAX(updated_at), '') FROM loans WHERE organization_id = ?), "
        "(SELECT COUNT(*) FROM installments WHERE organization_id = ?), (SELECT COALESCE(SUM(paid_principal_cents + "
        "paid_interest_cents + paid_late_interest_cents + paid_penalty_cents), 0) FROM installments WHERE "
        "organization_id = ?), (SELECT COUNT(*) FROM payments WHERE organization_id = ?), (SELECT COUNT(*) FROM "
        "payments WHERE organization_id = ? AND status = 'reversed'), (SELECT COUNT(*) FROM payment_reversals WHERE "
        "organization_id = ?), (SELECT COUNT(*) FROM loan_resolutions WHERE organization_id = ?), (SELECT COUNT(*) "
        "FROM loan_resolutions WHERE organization_id = ? AND reversal_id IS NOT NULL), (SELECT COUNT(*) FROM "
        "loan_adjustments WHERE organization_id = ?), (SELECT COUNT(*) FROM cash_entries WHERE organization_id = ?), "
        "(SELECT COALESCE(SUM(balance_cents), 0) FROM accounts WHERE organization_id = ?), (SELECT COUNT(*) FROM "
        "journal_entries WHERE organization_id = ?), (SELECT COUNT(*) FROM requests WHERE organization_id = ?), "
        "(SELECT COUNT(*) FROM audit_log WHERE organization_id = ?)";

    // Lives as long as the object, so repeated checks need not open the database again.
    server::Database m_database;
};

// A request of `amountCents` walked to "approved" and disbursed by the
// manager: the new loan's id ("" when refused).
inline QString disbursedLoanId(ServerHarness &server, LedgerWorld &world, qint64 amountCents)
{
    // The approved request is made while the arguments are evaluated, so its whole walk is over
    // before disburse is called. The world supplies both the manager's token and the account the
    // money leaves from.
    const JsonReply reply = disburse(server, world.credit.token(u"manager"_qs),
                                     approvedRequest(server, world, amountCents), world.accountId);
    // A refusal only prints the status and the raw reply; it does not fail the test. Callers have
    // to check the returned id before they use it.
    if (reply.status != 201)
        qWarning("disbursement refused: %d %s", reply.status, reply.raw.constData());
    return textAt(reply.body, "id");
}

} // namespace testing_support
