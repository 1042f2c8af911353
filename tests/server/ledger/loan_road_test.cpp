/*
 * Follows a single loan from disbursement to a reversed write-off in one long test, reading the
 * loan, its installments, cash entries and journal lines back along the way. The steps cannot be
 * reordered or run alone: each starts from the balance, the clock and the payments left by those
 * before it. The clock is moved forward once, after the first payment, and stays there until
 * cleanup() puts it back. journalOf() fetches the lines booked for one kind of event, and
 * linesOf() turns them into short strings that are compared as a list.
 */
#include "ledger_fixture.h"

using namespace testing_support;

// One loan's whole road against the real server on both databases:
// disbursement, a part payment, a late payment with its charges, an
// overpayment refused, prepayment to the end, a reversal that reopens the
// paid loan, a write-off and its reversal; each step checked against the
// figures, the allocation, the cash and the journal.
class LoanRoadTest : public QObject
{
    Q_OBJECT

private:
    // Servers and worlds live longer than one data row, so a moved clock or a changed setting
    // would reach whatever runs next on the same backend; cleanup() guards against that.
    ServerPool m_servers {ServerHarnessOptions {Json::parse(R"({"registrationsPerHour": 100000})"), true}};
    LedgerWorlds m_worlds;

    // Sorting by creation time and then by position puts the oldest entry first, with its lines in
    // booked order. A source with several entries, such as two payments, returns the lines of them
    // all in one array.
    static Json journalOf(LedgerWorld &w, const QString &source, const QString &loanId)
    {
        return w.credit.seed->rows(
            u"SELECT l.account, l.debit_cents, l.credit_cents, e.reference FROM journal_entries e "
            "JOIN journal_lines l ON l.entry_id = e.id WHERE e.source = ? AND e.loan_id = ? "
            "ORDER BY e.created_at, l.position"_qs,
            {source, loanId});
    }

    // Writes each line as account:debit:credit, so 1200000 debited to 1200 becomes
    // "1200:1200000:0". Comparing the lists then checks accounts, amounts, order and the number of
    // lines at once.
    static QStringList linesOf(const Json &journal)
    {
        QStringList lines;
        for (const Json &line : journal)
            lines << textAt(line, "account") + u':' + QString::number(centsAt(line, "debit_cents")) + u':'
                    + QString::number(centsAt(line, "credit_cents"));
        return lines;
    }

private slots:
    // Qt Test calls this after every data row, also when a failed check left the test early. The
    // test does not move the clock back itself, and an early exit can skip its own switch of
    // dualControl to false, so both are reset here for each world.
    void cleanup()
    {
        for (auto &[backend, w] : m_worlds.all()) {
            ServerHarness &server = m_servers.get(backend);
            shiftClock(server, 0);
            w.credit.seed->setting(w.credit.organizationId, u"dualControl"_qs, u"false"_qs);
        }
    }

    void theWholeRoad_data() { addServerBackendRows(); }

    void theWholeRoad()
    {
        FETCH_SERVER(m_servers, server);
        LedgerWorld &w = m_worlds.of(server);
        const QString manager = w.credit.token(u"manager"_qs);
        const QString operatorToken = w.credit.token(u"operator"_qs);
        const Json request = approvedRequest(server, w, 1200000);
        QCOMPARE(textAt(request, "stage"), u"approved"_qs);
        // Read before the disbursement, so that the later check looks at the change in the account
        // and not at a fixed balance.
        const qint64 cashBefore
            = centsAt(w.credit.seed->rows(u"SELECT balance_cents FROM accounts WHERE id = ?"_qs, {w.accountId})[0],
                      "balance_cents");

        // Disbursement: 12 000,00 MT at 5 % a month flat over 3 months.
        JsonReply reply = disburse(server, manager, request, w.accountId);
        QVERIFY2(reply.status == 201, reply.raw.constData());
        const QString loanId = textAt(reply.body, "id");
        Json loan = reply.body;
        QCOMPARE(textAt(loan, "status"), u"active"_qs);
        QVERIFY(textAt(loan, "code").startsWith(u"CRE-"_qs));
        QCOMPARE(centsAt(loan, "amount_cents"), qint64(1200000));
        QCOMPARE(centsAt(loan, "principal_cents"), qint64(1200000));
        // 5 % of the full 1200000 is 60000 a month, so three months add 180000: a balance of
        // 1380000, or 460000 per installment. outstanding_cents counts principal without interest.
        QCOMPARE(centsAt(loan, "balance_cents"), qint64(1380000));
        QCOMPARE(centsAt(loan, "outstanding_cents"), qint64(1200000));
        QCOMPARE(centsAt(loan, "overdue_cents"), qint64(0));
        QCOMPARE(centsAt(loan, "days_overdue"), qint64(0));
        QCOMPARE(centsAt(loan, "installment_cents"), qint64(460000));
        QCOMPARE(centsAt(loan, "total_installments"), qint64(3));
        QCOMPARE(textAt(loan, "request_id"), textAt(request, "id"));
        Json installments = installmentsOf(server, manager, loanId);
        QCOMPARE(installments.size(), std::size_t(3));
        for (const Json &row : installments) {
            QCOMPARE(centsAt(row, "principal_cents"), qint64(400000));
            QCOMPARE(centsAt(row, "interest_cents"), qint64(60000));
            QCOMPARE(textAt(row, "status"), u"pending"_qs);
        }
        // The request follows its loan; a second disbursement finds it gone.
        const Json requests = server.api("GET", u"/requests?q="_qs + textAt(request, "code"), manager).body["data"];
        QCOMPARE(textAt(requests[0], "stage"), u"disbursed"_qs);
        QCOMPARE(textAt(requests[0], "loan_id"), loanId);
        QCOMPARE(centsAt(requests[0], "total_installments"), qint64(3));
        reply = disburse(server, manager, request, w.accountId);
        QCOMPARE(reply.status, 409);
        // The 409 alone would not show that nothing was stored, so the loans of this request are
        // counted too.
        QCOMPARE(w.credit.seed->rows(u"SELECT id FROM loans WHERE request_id = ?"_qs, {textAt(request, "id")}).size(),
                 std::size_t(1));
        const Json cash = w.credit.seed->rows(
            u"SELECT amount_cents, reference_code, code FROM cash_entries WHERE loan_id = ? AND source = 'disbursement'"_qs,
            {loanId});
        QCOMPARE(cash.size(), std::size_t(1));
        // The cash entry is negative for money going out; the journal below shows the same sum as
        // a credit to 1000 and a debit to 1200.
        QCOMPARE(centsAt(cash[0], "amount_cents"), qint64(-1200000));
        QCOMPARE(textAt(cash[0], "reference_code"), textAt(loan, "code"));
        QVERIFY(textAt(cash[0], "code").startsWith(u"MOV-"_qs));
        QCOMPARE(linesOf(journalOf(w, u"disbursement"_qs, loanId)),
                 (QStringList {u"1200:1200000:0"_qs, u"1000:0:1200000"_qs}));
        const Json accounts = server.api("GET", u"/payment-accounts"_qs, operatorToken).body["data"];
        for (const Json &account : accounts)
            if (textAt(account, "id") == w.accountId)
                QCOMPARE(centsAt(account, "balance_cents"), cashBefore - 1200000);
        checkBooks(w);

        // A part payment settles principal first.
        reply = pay(server, operatorToken, loanId, w.accountId, 100000);
        QVERIFY2(reply.status == 201, reply.raw.constData());
        QVERIFY(textAt(reply.body, "code").startsWith(u"REC-"_qs));
        QCOMPARE(centsAt(reply.body["allocation"], "principal_cents"), qint64(100000));
        QCOMPARE(centsAt(reply.body["allocation"], "interest_cents"), qint64(0));
        loan = loanOf(server, manager, loanId);
        // The whole payment goes to the first installment's principal: 1380000 − 100000 = 1280000
        // for the loan and 460000 − 100000 = 360000 for the row.
        QCOMPARE(centsAt(loan, "balance_cents"), qint64(1280000));
        QCOMPARE(centsAt(loan, "payments_count"), qint64(1));
        installments = installmentsOf(server, manager, loanId);
        QCOMPARE(textAt(installments[0], "status"), u"partial"_qs);
        QCOMPARE(centsAt(installments[0], "remaining_cents"), qint64(360000));

        // Ten days past the first due date: late, with charges.
        const QDate due = QDate::fromString(textAt(installments[0], "due_date"), Qt::ISODate);
        // The first term is the distance to the due date, so a due date 30 days away gives a shift
        // of 40. It is worked out while the clock is still unshifted.
        const qint64 shift = serverToday().daysTo(due) + 10;
        shiftClock(server, shift);
        loan = loanOf(server, manager, loanId);
        QCOMPARE(textAt(loan, "status"), u"overdue"_qs);
        QCOMPARE(centsAt(loan, "days_overdue"), qint64(10));
        QCOMPARE(centsAt(loan, "overdue_cents"), qint64(360000));
        // The late installment is left out of this figure: the two rows not yet due hold 2 ×
        // 400000 = 800000 of principal, although 1100000 is unpaid. overdue_cents above is the
        // late row's 360000 without its charges.
        QCOMPARE(centsAt(loan, "outstanding_cents"), qint64(800000));
        installments = installmentsOf(server, manager, loanId);
        QCOMPARE(textAt(installments[0], "status"), u"overdue"_qs);
        // 4 600,00 × 10 bps × (10 − 3) days; the penalty once.
        QCOMPARE(centsAt(installments[0], "late_interest_cents"), qint64(3220));
        QCOMPARE(centsAt(installments[0], "penalty_cents"), qint64(5000));
        const Json listed = server.api("GET", u"/loans?clientId="_qs + w.credit.clientId, manager).body["data"];
        // Without the flag, a list that lacks the loan would pass, because the checks inside the
        // loop would not run.
        bool found = false;
        for (const Json &row : listed)
            if (textAt(row, "id") == loanId) {
                found = true;
                QCOMPARE(textAt(row, "status"), u"overdue"_qs);
                QCOMPARE(centsAt(row, "overdue_cents"), qint64(360000));
            }
        QVERIFY(found);

        // Overpaying is refused and stores nothing.
        const qint64 due10 = 1280000 + 3220 + 5000;
        reply = pay(server, operatorToken, loanId, w.accountId, due10 + 1);
        QCOMPARE(reply.status, 422);
        QVERIFY2(reply.message().contains(u"excede o valor em dívida"_qs), qPrintable(reply.message()));
        QCOMPARE(centsAt(loanOf(server, manager, loanId), "payments_count"), qint64(1));

        // The late payment takes the charges first.
        reply = pay(server, operatorToken, loanId, w.accountId, 368220);
        QVERIFY2(reply.status == 201, reply.raw.constData());
        const Json allocation = reply.body["allocation"];
        QCOMPARE(centsAt(allocation, "penalty_cents"), qint64(5000));
        QCOMPARE(centsAt(allocation, "late_interest_cents"), qint64(3220));
        QCOMPARE(centsAt(allocation, "principal_cents"), qint64(300000));
        QCOMPARE(centsAt(allocation, "interest_cents"), qint64(60000));
        const QString latePaymentId = textAt(reply.body, "id");
        loan = loanOf(server, manager, loanId);
        // The clock still stands ten days past the first due date, but nothing due is left open,
        // so the loan is active again. Charges do not lower the balance: 1280000 − 360000 =
        // 920000.
        QCOMPARE(textAt(loan, "status"), u"active"_qs);
        QCOMPARE(centsAt(loan, "days_overdue"), qint64(0));
        QCOMPARE(centsAt(loan, "balance_cents"), qint64(920000));
        QCOMPARE(centsAt(loan, "settled_installments"), qint64(1));
        installments = installmentsOf(server, manager, loanId);
        QCOMPARE(textAt(installments[0], "status"), u"paid"_qs);
        QVERIFY(!textAt(installments[0], "settled_at").isEmpty());
        QCOMPARE(centsAt(installments[0], "paid_penalty_cents"), qint64(5000));
        const Json lateJournal = journalOf(w, u"payment"_qs, loanId);
        // mid(2) skips the two lines of the first payment, which had no interest or charges to
        // book. Penalty and late interest share one line on 4300: 5000 + 3220 = 8220.
        QCOMPARE(linesOf(lateJournal).mid(2),
                 (QStringList {u"1000:368220:0"_qs, u"1200:0:300000"_qs, u"4000:0:60000"_qs, u"4300:0:8220"_qs}));
        // The officer and the managers heard once that the loan fell behind.
        const Json notices = w.credit.seed->rows(
            u"SELECT recipient_membership_id FROM notifications WHERE category = 'overdue' AND record_id = ?"_qs,
            {loanId});
        QVERIFY(notices.size() >= 1);
        // Equal counts of rows and distinct recipients mean that nobody was told twice, although
        // the loan was read several times while it was late.
        QCOMPARE(notices.size(),
                 w.credit.seed
                     ->rows(u"SELECT DISTINCT recipient_membership_id FROM notifications "
                            "WHERE category = 'overdue' AND record_id = ?"_qs,
                            {loanId})
                     .size());
        checkBooks(w);

        // Prepayment of everything left closes the loan.
        reply = pay(server, operatorToken, loanId, w.accountId, 920000);
        QVERIFY2(reply.status == 201, reply.raw.constData());
        const QString lastPaymentId = textAt(reply.body, "id");
        loan = loanOf(server, manager, loanId);
        QCOMPARE(textAt(loan, "status"), u"paid"_qs);
        QCOMPARE(centsAt(loan, "balance_cents"), qint64(0));
        QCOMPARE(centsAt(loan, "payments_count"), qint64(3));
        QCOMPARE(centsAt(loan, "settled_installments"), qint64(3));
        reply = pay(server, operatorToken, loanId, w.accountId, 100);
        QCOMPARE(reply.status, 422);
        // The message differs from the one for overpaying: here the loan's status is the reason,
        // not the amount.
        QCOMPARE(reply.message(), u"Este crédito não aceita pagamentos."_qs);

        // Reversing the last payment reopens the loan and takes back its rows.
        reply = withReason(server, operatorToken, u"/payments/"_qs + lastPaymentId + u"/reverse"_qs, u"Erro"_qs);
        QCOMPARE(reply.status, 403);
        reply = withReason(server, manager, u"/payments/"_qs + lastPaymentId + u"/reverse"_qs, u"Valor errado"_qs);
        QVERIFY2(reply.status == 200, reply.raw.constData());
        QCOMPARE(textAt(reply.body, "status"), u"reversed"_qs);
        QCOMPARE(reply.body["reversed"], Json(true));
        loan = loanOf(server, manager, loanId);
        QCOMPARE(textAt(loan, "status"), u"active"_qs);
        // Balance, payment count and settled rows return to what they were after the late payment,
        // so the reversal undoes just the last one.
        QCOMPARE(centsAt(loan, "balance_cents"), qint64(920000));
        QCOMPARE(centsAt(loan, "payments_count"), qint64(2));
        QCOMPARE(centsAt(loan, "settled_installments"), qint64(1));
        // A payment can be reversed once. The journal below still has three lines, so the repeat
        // booked nothing.
        reply = withReason(server, manager, u"/payments/"_qs + lastPaymentId + u"/reverse"_qs, u"Outra vez"_qs);
        QCOMPARE(reply.status, 409);
        const Json reversals = server.api("GET", u"/payment-reversals"_qs, operatorToken).body["data"];
        QVERIFY(!reversals.empty());
        QCOMPARE(centsAt(reversals[0], "amount_cents"), qint64(920000));
        QCOMPARE(textAt(reversals[0], "reason"), u"Valor errado"_qs);
        const Json reversalJournal = journalOf(w, u"payment.reversal"_qs, loanId);
        // The payment's booking with the sides swapped: cash goes back out, 2 × 400000 returns to
        // the open principal and 2 × 60000 of interest is taken back.
        QCOMPARE(linesOf(reversalJournal),
                 (QStringList {u"1000:0:920000"_qs, u"1200:800000:0"_qs, u"4000:120000:0"_qs}));
        const Json receipts = server.api("GET", u"/receipts"_qs, operatorToken).body["data"];
        QVERIFY(!receipts.empty());
        // A reversed payment leaves the list of receipts, though it is shown under
        // payment-reversals.
        for (const Json &receipt : receipts)
            QVERIFY(textAt(receipt, "id") != lastPaymentId);
        checkBooks(w);

        // Dual control: whoever registered a payment may not reverse it.
        w.credit.seed->setting(w.credit.organizationId, u"dualControl"_qs, u"true"_qs);
        // The manager registers this payment, unlike the earlier ones that came from the operator,
        // so the same person now stands on both sides.
        reply = pay(server, manager, loanId, w.accountId, 1000);
        QVERIFY2(reply.status == 201, reply.raw.constData());
        reply = withReason(server, manager, u"/payments/"_qs + textAt(reply.body, "id") + u"/reverse"_qs, u"Engano"_qs);
        // The refusal leaves the 1000 in place, and the figures from here on count on it: 920000 −
        // 1000 = 919000 of balance and 800000 − 1000 = 799000 of principal.
        QCOMPARE(reply.status, 403);
        QCOMPARE(reply.message(), u"duplo controlo: o estorno exige outra pessoa."_qs);
        w.credit.seed->setting(w.credit.organizationId, u"dualControl"_qs, u"false"_qs);

        // Write-off: nothing left to collect, the open principal to losses.
        reply = withReason(server, operatorToken, u"/loans/"_qs + loanId + u"/resolve"_qs, u"Incobrável"_qs,
                           Json::parse(R"({"resolutionType": "write_off"})"));
        QCOMPARE(reply.status, 403);
        reply = withReason(server, manager, u"/loans/"_qs + loanId + u"/resolve"_qs, u"Cliente emigrou"_qs,
                           Json::parse(R"({"resolutionType": "write_off"})"));
        QVERIFY2(reply.status == 201, reply.raw.constData());
        const QString resolutionId = textAt(reply.body, "id");
        // The write-off sets the balance to zero, so the resolution keeps the earlier balance and
        // status; the reversal below must bring both back.
        QCOMPARE(centsAt(reply.body, "previous_balance_cents"), qint64(919000));
        QCOMPARE(textAt(reply.body, "previous_status"), u"active"_qs);
        loan = loanOf(server, manager, loanId);
        QCOMPARE(textAt(loan, "status"), u"written_off"_qs);
        QCOMPARE(centsAt(loan, "balance_cents"), qint64(0));
        for (const Json &row : installmentsOf(server, manager, loanId))
            QCOMPARE(centsAt(row, "remaining_cents"), qint64(0));
        // The loss is the open principal of 799000. The 120000 of unpaid interest in the balance
        // gets no line, as interest reaches 4000 when it is paid.
        QCOMPARE(linesOf(journalOf(w, u"loan.write_off"_qs, loanId)),
                 (QStringList {u"5100:799000:0"_qs, u"1200:0:799000"_qs}));
        reply = pay(server, operatorToken, loanId, w.accountId, 1000);
        QCOMPARE(reply.status, 422);
        // The manager who resolved may not reverse; another manager may.
        const QString path = u"/loans/"_qs + loanId + u"/resolutions/"_qs + resolutionId + u"/reverse"_qs;
        // dualControl was set back to false above, so this refusal does not depend on that
        // setting, unlike the one for payments.
        reply = withReason(server, manager, path, u"Cliente voltou"_qs);
        QCOMPARE(reply.status, 403);
        QCOMPARE(reply.message(), u"duplo controlo: a reversão exige um gestor diferente de quem encerrou."_qs);
        // The same path and reason as in the refused call; the token is what differs.
        reply = withReason(server, w.credit.token(u"analyst"_qs), path, u"Cliente voltou"_qs);
        QVERIFY2(reply.status == 200, reply.raw.constData());
        QVERIFY(!textAt(reply.body, "reversal_id").isEmpty());
        QCOMPARE(textAt(reply.body, "reversal_reason"), u"Cliente voltou"_qs);
        loan = loanOf(server, manager, loanId);
        QCOMPARE(textAt(loan, "status"), u"active"_qs);
        // The balance is the 919000 from before the write-off, so the payment refused in between
        // changed nothing.
        QCOMPARE(centsAt(loan, "balance_cents"), qint64(919000));
        reply = withReason(server, w.credit.token(u"analyst"_qs), path, u"De novo"_qs);
        QCOMPARE(reply.status, 409);
        // The two write-off lines with debit and credit swapped. The second attempt got 409 and
        // added no lines of its own.
        QCOMPARE(linesOf(journalOf(w, u"loan.resolution.reversal"_qs, loanId)),
                 (QStringList {u"1200:799000:0"_qs, u"5100:0:799000"_qs}));
        const Json resolutions
            = server.api("GET", u"/loans/"_qs + loanId + u"/resolutions"_qs, operatorToken).body["data"];
        // The reversal is recorded on the resolution itself, through reversal_id and
        // reversal_reason, so the list still holds one entry.
        QCOMPARE(resolutions.size(), std::size_t(1));
        checkBooks(w);
    }
};

QTEST_MAIN(LoanRoadTest)
#include "loan_road_test.moc"
