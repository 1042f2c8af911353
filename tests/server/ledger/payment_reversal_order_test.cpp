#include "ledger_books.h"

#include "features/credit/domain/loan_position.h"

using namespace testing_support;

// Payments settle an installment's principal before its interest, and the
// workstation (and the restructuring guard) read `paid_cents` that way.
// Reversing an earlier payment while a later one stays takes the principal
// back and leaves the interest paid: the row then holds paid interest over
// open principal, which the "principal first" reading cannot see.
class PaymentReversalOrderTest : public QObject
{
    Q_OBJECT

private:
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};
    LedgerWorlds m_worlds;

private slots:
    void earlierPaymentReversed_data() { addServerBackendRows(); }

    void earlierPaymentReversed()
    {
        FETCH_SERVER(m_servers, server);
        LedgerWorld &w = m_worlds.of(server);
        const QString manager = w.credit.token(u"manager"_qs);
        const QString cashier = w.credit.token(u"operator"_qs);
        // 12 000,00 MT over 3 months, rows of 4 000,00 principal and 600,00 interest.
        const QString loanId = disbursedLoanId(server, w, 1200000);
        QVERIFY(!loanId.isEmpty());
        const JsonReply principal = pay(server, cashier, loanId, w.accountId, 400000);
        QCOMPARE(principal.status, 201);
        const JsonReply interest = pay(server, cashier, loanId, w.accountId, 60000);
        QCOMPARE(interest.status, 201);
        QCOMPARE(centsAt(interest.body["allocation"], "interest_cents"), qint64(60000));
        QCOMPARE(withReason(server, manager, u"/payments/"_qs + textAt(principal.body, "id") + u"/reverse"_qs,
                            u"Cheque devolvido"_qs)
                     .status,
                 200);

        // No principal was collected: the ledger's own figures say so.
        const Json rows = installmentsOf(server, manager, loanId);
        qint64 openPrincipal = 0;
        for (const Json &row : rows)
            openPrincipal += centsAt(row, "principal_cents") - centsAt(row, "paid_principal_cents");
        QCOMPARE(openPrincipal, qint64(1200000));
        QCOMPARE(centsAt(loanOf(server, manager, loanId), "balance_cents"), qint64(1380000 - 60000));
        const QString fault = ServerBooks(server).faultIn(w.credit.organizationId);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        // The position read from the same rows, as a restructuring reads it.
        std::vector<Json> installments(rows.begin(), rows.end());
        const LoanPosition position = LoanPosition::fromInstallments(installments);
        QEXPECT_FAIL("", "a reversal leaves interest paid over open principal; the principal-first reading "
                         "then moves 600,00 MT from principal to interest", Continue);
        QCOMPARE(position.outstandingPrincipalCents, qint64(1200000));
        QEXPECT_FAIL("", "the same shift seen from the interest side", Continue);
        QCOMPARE(position.unpaidInterestCents, qint64(180000 - 60000));
    }
};

QTEST_MAIN(PaymentReversalOrderTest)
#include "payment_reversal_order_test.moc"
