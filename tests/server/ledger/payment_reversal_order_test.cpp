#include "ledger_books.h"

#include "features/credit/domain/loan_position.h"

using namespace testing_support;

// Payments settle an installment's principal before its interest, and the
// workstation (and the restructuring guard) read `paid_cents` that way.
// Reversing an earlier payment while a later one stays must leave the rows
// split the same way: what the remaining payment paid counts as principal,
// its rows move with it and the books move it out of interest income.
class PaymentReversalOrderTest : public QObject
{
    Q_OBJECT

private:
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};
    LedgerWorlds m_worlds;

    struct Split
    {
        qint64 principalCents = 0;
        qint64 interestCents = 0;
    };

    // A payment's own components and the sums of its allocation rows, read from the database.
    static std::pair<Split, Split> storedSplit(ServerBooks &books, const QString &paymentId)
    {
        const std::vector<server::SqlRow> own
            = books.rows(u"SELECT principal_cents, interest_cents FROM payments WHERE id = ?"_qs, {paymentId});
        const std::vector<server::SqlRow> rows = books.rows(
            u"SELECT component, amount_cents FROM payment_allocations WHERE payment_id = ?"_qs, {paymentId});
        Split summed;
        for (const server::SqlRow &row : rows)
            (row.text(0) == u"principal" ? summed.principalCents : summed.interestCents) += row.whole(1);
        return {Split{own.front().whole(0), own.front().whole(1)}, summed};
    }

    static qint64 reclassifiedCents(ServerBooks &books, const QString &loanId)
    {
        const std::vector<server::SqlRow> rows
            = books.rows(u"SELECT COALESCE(SUM(l.debit_cents), 0) FROM journal_entries e JOIN journal_lines l ON "
                         "l.entry_id = e.id WHERE e.loan_id = ? AND e.source = 'payment.reversal.reclassification' "
                         "AND l.account = '4000'"_qs,
                         {loanId});
        return rows.front().whole(0);
    }

    struct TwoPayments
    {
        QString loanId;
        Json first;
        Json second;
    };

    // A 12 000,00 MT loan over 3 months (rows of 4 000,00 principal and
    // 600,00 interest) paid `firstCents` then `secondCents` by the cashier.
    static void payTwice(ServerHarness &server, LedgerWorld &w, qint64 firstCents, qint64 secondCents,
                         TwoPayments &paid)
    {
        const QString cashier = w.credit.token(u"operator"_qs);
        paid.loanId = disbursedLoanId(server, w, 1200000);
        QVERIFY(!paid.loanId.isEmpty());
        const JsonReply first = pay(server, cashier, paid.loanId, w.accountId, firstCents);
        QCOMPARE(first.status, 201);
        const JsonReply second = pay(server, cashier, paid.loanId, w.accountId, secondCents);
        QCOMPARE(second.status, 201);
        paid.first = first.body;
        paid.second = second.body;
    }

    static int reverse(ServerHarness &server, LedgerWorld &w, const Json &payment)
    {
        const QString path = u"/payments/"_qs + textAt(payment, "id") + u"/reverse"_qs;
        return withReason(server, w.credit.token(u"manager"_qs), path, u"Cheque devolvido"_qs).status;
    }

private slots:
    void earlierPaymentReversed_data() { addServerBackendRows(); }

    void earlierPaymentReversed()
    {
        FETCH_SERVER(m_servers, server);
        LedgerWorld &w = m_worlds.of(server);
        ServerBooks books(server);
        const QString manager = w.credit.token(u"manager"_qs);
        // 4 000,00 MT of principal, then 600,00 MT of interest; the first is taken back.
        TwoPayments paid;
        payTwice(server, w, 400000, 60000, paid);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(centsAt(paid.second["allocation"], "interest_cents"), qint64(60000));
        const QString loanId = paid.loanId;
        const QString interestId = textAt(paid.second, "id");
        QCOMPARE(reverse(server, w, paid.first), 200);

        // What stays paid (600,00 MT) is read principal first by the ledger too.
        const Json rows = installmentsOf(server, manager, loanId);
        QCOMPARE(centsAt(rows[0], "paid_principal_cents"), qint64(60000));
        QCOMPARE(centsAt(rows[0], "paid_interest_cents"), qint64(0));
        qint64 openPrincipal = 0;
        for (const Json &row : rows)
            openPrincipal += centsAt(row, "principal_cents") - centsAt(row, "paid_principal_cents");
        QCOMPARE(openPrincipal, qint64(1200000 - 60000));
        QCOMPARE(centsAt(loanOf(server, manager, loanId), "balance_cents"), qint64(1380000 - 60000));

        // The remaining payment carries the same split, in its record and its rows.
        const auto [own, summed] = storedSplit(books, interestId);
        QCOMPARE(own.principalCents, qint64(60000));
        QCOMPARE(own.interestCents, qint64(0));
        QCOMPARE(summed.principalCents, qint64(60000));
        QCOMPARE(summed.interestCents, qint64(0));
        QCOMPARE(reclassifiedCents(books, loanId), qint64(60000));
        QString fault = books.faultIn(w.credit.organizationId);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        // The position read from the same rows, as a restructuring reads it, agrees.
        std::vector<Json> installments(rows.begin(), rows.end());
        const LoanPosition position = LoanPosition::fromInstallments(installments);
        QCOMPARE(position.outstandingPrincipalCents, qint64(1200000 - 60000));
        QCOMPARE(position.unpaidInterestCents, qint64(180000));

        // Taking back the remaining payment mirrors what it now holds: nothing paid, books intact.
        QCOMPARE(reverse(server, w, paid.second), 200);
        for (const Json &row : installmentsOf(server, manager, loanId)) {
            QCOMPARE(centsAt(row, "paid_principal_cents"), qint64(0));
            QCOMPARE(centsAt(row, "paid_interest_cents"), qint64(0));
        }
        QCOMPARE(centsAt(loanOf(server, manager, loanId), "balance_cents"), qint64(1380000));
        fault = books.faultIn(w.credit.organizationId);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void laterPaymentReversedMovesNothing_data() { addServerBackendRows(); }

    void laterPaymentReversedMovesNothing()
    {
        FETCH_SERVER(m_servers, server);
        LedgerWorld &w = m_worlds.of(server);
        ServerBooks books(server);
        const QString manager = w.credit.token(u"manager"_qs);
        // 3 000,00 MT of principal, then 1 600,00 MT: 1 000,00 of principal and 600,00 of interest.
        TwoPayments paid;
        payTwice(server, w, 300000, 160000, paid);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(centsAt(paid.second["allocation"], "principal_cents"), qint64(100000));
        QCOMPARE(centsAt(paid.second["allocation"], "interest_cents"), qint64(60000));
        const QString loanId = paid.loanId;
        QCOMPARE(reverse(server, w, paid.second), 200);

        const Json rows = installmentsOf(server, manager, loanId);
        QCOMPARE(centsAt(rows[0], "paid_principal_cents"), qint64(300000));
        QCOMPARE(centsAt(rows[0], "paid_interest_cents"), qint64(0));
        const auto [own, summed] = storedSplit(books, textAt(paid.first, "id"));
        QCOMPARE(own.principalCents, qint64(300000));
        QCOMPARE(summed.principalCents, qint64(300000));
        QCOMPARE(reclassifiedCents(books, loanId), qint64(0));
        const QString fault = books.faultIn(w.credit.organizationId);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

QTEST_MAIN(PaymentReversalOrderTest)
#include "payment_reversal_order_test.moc"
