/*
 * Drives a loan that already has a payment through two ways of replacing its open installments: a
 * top-up that adds capital, and a restructuring that spreads the same principal over a new term.
 * Each test disburses its own loan through disbursedLoan(), pays part of it, sends requests that
 * must be refused and then one that must pass. Order matters inside a test, because refused
 * requests must leave the loan as it was and later figures build on the earlier payments.
 * restructure() takes its expected schedule from planBody(), while topUp() has its figures written
 * out.
 */
#include "ledger_fixture.h"

#include "features/credit/domain/restructuring_plan.h"

using namespace testing_support;

// Top-ups and restructurings against the real server on both databases: the
// new schedule's figures, the kept history, the money moved, and the guards
// (a plan that no longer matches the loan, a payment from before the new
// schedule, roles).
class LoanRescheduleTest : public QObject
{
    Q_OBJECT

private:
    // Servers and worlds are members, so the data rows and both tests share them; each test
    // therefore opens a loan of its own. Members are destroyed in reverse order, so the worlds go
    // before the servers they belong to.
    ServerPool m_servers {ServerHarnessOptions {Json::parse(R"({"registrationsPerHour": 100000})"), true}};
    LedgerWorlds m_worlds;

    // Approves and disburses a new loan and returns its id. QCOMPARE does not fit here, since it
    // leaves a function without a value, so a refusal is logged and callers check that the id is
    // not empty before going on.
    static QString disbursedLoan(ServerHarness &server, LedgerWorld &w, qint64 amountCents)
    {
        const JsonReply reply
            = disburse(server, w.credit.token(u"manager"_qs), approvedRequest(server, w, amountCents), w.accountId);
        if (reply.status != 201)
            qWarning("disbursement refused: %d %s", reply.status, reply.raw.constData());
        return textAt(reply.body, "id");
    }

    // The body the workstation sends for a "hardship" restructuring over
    // `termDays` at `rate` % a month, built by the client's own code.
    static Json planBody(ServerHarness &server, const QString &token, const QString &loanId, qint64 termDays,
                         const QString &rate, QDate today)
    {
        // The loan and its rows are read at the moment of the call, so a payment made afterwards
        // leaves the returned body out of date.
        const Json loan = loanOf(server, token, loanId);
        CreditCase creditCase;
        creditCase.id = loanId;
        creditCase.status = textAt(loan, "status");
        // centsAt() serves for plain whole numbers too, here a count of months.
        creditCase.months = centsAt(loan, "months");
        std::vector<Json> installments;
        for (const Json &row : installmentsOf(server, token, loanId))
            installments.push_back(row);
        // The term choice packs several values into one string: 180 days at 5.00 gives
        // "180:5.00:months:6". The tail is fixed at six months, so termDays has to stay at 180 to
        // agree with it, as the callers do.
        const QMap<QString, QString> choices {{u"term"_qs, QString::number(termDays) + u':' + rate + u":months:6"_qs},
                                              {u"reason"_qs, u"hardship"_qs},
                                              {u"frequency"_qs, u"monthly"_qs},
                                              {u"rateBasis"_qs, u"monthly"_qs}};
        const QMap<QString, QString> texts {{u"graceDays"_qs, u"0"_qs}, {u"justification"_qs, u"Perdeu o emprego"_qs}};
        return RestructuringPlan::fromForm(creditCase, installments, choices, texts).toPayload(today);
    }

private slots:
    // Qt Test runs the function with the _data suffix first and then calls topUp() once for each
    // row it added.
    void topUp_data() { addServerBackendRows(); }

    void topUp()
    {
        FETCH_SERVER(m_servers, server);
        LedgerWorld &w = m_worlds.of(server);
        const QString manager = w.credit.token(u"manager"_qs);
        const QString loanId = disbursedLoan(server, w, 1200000);
        QVERIFY(!loanId.isEmpty());
        // Half of the first installment's principal. It leaves 1000000 of principal and 3 × 60000
        // = 180000 of interest open, the figures the new schedule is built on.
        JsonReply reply = pay(server, w.credit.token(u"operator"_qs), loanId, w.accountId, 200000);
        QCOMPARE(reply.status, 201);
        const QString earlierPayment = textAt(reply.body, "id");

        Json body = Json::parse(R"({"extraCapitalCents": 600000, "term": 3, "graceDays": 0, "termDays": 90,
                                    "reason": "Reforço de capital"})");
        body["accountId"] = w.accountId.toStdString();
        const QString path = u"/loans/"_qs + loanId + u"/topup"_qs;
        // The manager sends this same body below and it passes, so the refusal here comes from the
        // operator's role.
        reply = server.api("POST", path, w.credit.token(u"operator"_qs), body, ServerHarness::newUuid());
        QCOMPARE(reply.status, 403);
        // The change is made in a copy, because body itself is sent again below.
        Json badGrace = body;
        badGrace["graceDays"] = 400;
        reply = server.api("POST", path, manager, badGrace, ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), u"Indique uma carência entre 0 e 365 dias."_qs);

        reply = server.api("POST", path, manager, body, ServerHarness::newUuid());
        QVERIFY2(reply.status == 200, reply.raw.constData());
        const Json loan = reply.body;
        // Paid history stays; the open principal and the extra make the new
        // capital; the unpaid interest rides on the first new row.
        QCOMPARE(centsAt(loan, "principal_cents"), qint64(1800000));
        // amount_cents keeps the sum first disbursed, while principal_cents above has grown by the
        // extra: 1200000 + 600000 = 1800000.
        QCOMPARE(centsAt(loan, "amount_cents"), qint64(1200000));
        QCOMPARE(centsAt(loan, "total_installments"), qint64(4));
        // New capital is the 1000000 still open plus 600000 extra, 1600000. Three months at 5 %
        // flat add 80000 each, and the old unpaid interest of 180000 comes on top, 2020000 in
        // total.
        QCOMPARE(centsAt(loan, "balance_cents"), qint64(1600000 + 3 * 80000 + 180000));
        QCOMPARE(textAt(loan, "status"), u"active"_qs);
        const Json rows = installmentsOf(server, manager, loanId);
        QCOMPARE(rows.size(), std::size_t(4));
        // The half-paid first installment is cut down to the 200000 received and counts as paid;
        // its interest moves to the new schedule.
        QCOMPARE(centsAt(rows[0], "principal_cents"), qint64(200000));
        QCOMPARE(centsAt(rows[0], "interest_cents"), qint64(0));
        QCOMPARE(textAt(rows[0], "status"), u"paid"_qs);
        // 1600000 does not divide by three: 533333 twice leaves 533334, so the last row takes the
        // odd cent and the sum stays exact.
        const qint64 principals[] = {533333, 533333, 533334};
        for (int i = 1; i <= 3; ++i) {
            // Numbering runs on from the kept row, so the new rows are 2, 3 and 4.
            QCOMPARE(centsAt(rows[i], "number"), qint64(i + 1));
            QCOMPARE(centsAt(rows[i], "principal_cents"), principals[i - 1]);
            QCOMPARE(centsAt(rows[i], "interest_cents"), qint64(i == 1 ? 80000 + 180000 : 80000));
        }
        // The two old installments that had received nothing are archived, not deleted; the first
        // one stays live as the paid row.
        QCOMPARE(w.credit.seed->rows(u"SELECT id FROM installments WHERE loan_id = ? AND archived = TRUE"_qs, {loanId})
                     .size(),
                 std::size_t(2));
        const Json cash = w.credit.seed->rows(
            u"SELECT amount_cents FROM cash_entries WHERE loan_id = ? AND source = 'loan.topup'"_qs, {loanId});
        // A single entry also shows that the two refused requests paid nothing out. Money leaving
        // the account is negative.
        QCOMPARE(cash.size(), std::size_t(1));
        QCOMPARE(centsAt(cash[0], "amount_cents"), qint64(-600000));
        const Json adjustments = server.api("GET", u"/loans/"_qs + loanId + u"/360"_qs, manager).body["adjustments"];
        QCOMPARE(adjustments.size(), std::size_t(1));
        QCOMPARE(textAt(adjustments[0], "adjustment_type"), u"topup"_qs);
        // A payment from before the new schedule can no longer be reversed.
        reply = withReason(server, manager, u"/payments/"_qs + earlierPayment + u"/reverse"_qs, u"Engano"_qs);
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), u"O pagamento é anterior à reestruturação do crédito e não pode ser estornado."_qs);
        // A closed loan takes no top-up.
        reply = withReason(server, manager, u"/loans/"_qs + loanId + u"/resolve"_qs, u"Liquidado em acordo"_qs,
                           Json::parse(R"({"resolutionType": "settlement"})"));
        QCOMPARE(reply.status, 201);
        // This body was accepted with 200 earlier, so the 409 comes from the loan being closed.
        reply = server.api("POST", path, manager, body, ServerHarness::newUuid());
        QCOMPARE(reply.status, 409);
        checkBooks(w);
    }

    void restructure_data() { addServerBackendRows(); }

    void restructure()
    {
        FETCH_SERVER(m_servers, server);
        LedgerWorld &w = m_worlds.of(server);
        const QString manager = w.credit.token(u"manager"_qs);
        const QString loanId = disbursedLoan(server, w, 1200000);
        QVERIFY(!loanId.isEmpty());
        QCOMPARE(pay(server, w.credit.token(u"operator"_qs), loanId, w.accountId, 100000).status, 201);
        // Taken once, so that the plans below are laid out from the same day even if midnight
        // passes during the test.
        const QDate today = serverToday();

        // The product offers 180 days at 5,00 % a month; 7,00 % is no offer.
        Json body = planBody(server, manager, loanId, 180, u"7.00"_qs, today);
        JsonReply reply = server.api("POST", u"/loan-adjustments"_qs, manager, body, ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);

        // A plan whose rows were changed on the way is refused.
        body = planBody(server, manager, loanId, 180, u"5.00"_qs, today);
        // Row 0 of the schedule is what was already paid, so index 2 is the second new month. One
        // cent less interest is enough for the refusal, which shows that the rows are checked to
        // the cent.
        Json tampered = body;
        tampered["newSnapshot"]["schedule"][2]["interestCents"]
            = tampered["newSnapshot"]["schedule"][2]["interestCents"].get<qint64>() - 1;
        reply = server.api("POST", u"/loan-adjustments"_qs, manager, tampered, ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(),
                 u"O plano de reestruturação não confere com o crédito. Actualize e tente novamente."_qs);
        // This is the untouched plan, so the role is what stops it.
        reply = server.api("POST", u"/loan-adjustments"_qs, w.credit.token(u"operator"_qs), body,
                           ServerHarness::newUuid());
        QCOMPARE(reply.status, 403);

        // A payment after the plan was read makes it stale.
        QCOMPARE(pay(server, w.credit.token(u"operator"_qs), loanId, w.accountId, 1000).status, 201);
        // The body still counts 100000 as paid where the loan now has 101000. A plan overtaken by
        // events gets 409, while the altered one above got 422.
        reply = server.api("POST", u"/loan-adjustments"_qs, manager, body, ServerHarness::newUuid());
        QCOMPARE(reply.status, 409);

        // The plan read afresh is applied as the workstation built it.
        body = planBody(server, manager, loanId, 180, u"5.00"_qs, today);
        reply = server.api("POST", u"/loan-adjustments"_qs, manager, body, ServerHarness::newUuid());
        QVERIFY2(reply.status == 201, reply.raw.constData());
        const Json loan = reply.body;
        QCOMPARE(loan["restructured"], Json(true));
        // A restructuring adds no capital: 101000 paid plus 1099000 still open is the 1200000
        // lent.
        QCOMPARE(centsAt(loan, "principal_cents"), qint64(1200000));
        const Json plan = body["newSnapshot"]["schedule"];
        const Json rows = installmentsOf(server, manager, loanId);
        QCOMPARE(rows.size(), plan.size());
        QCOMPARE(rows.size(), std::size_t(7)); // what was paid, then six months
        // Row 0 is the part already paid, so the expected balance is summed from row 1 on,
        // principal and interest together.
        qint64 balance = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            QCOMPARE(centsAt(rows[i], "principal_cents"), centsAt(plan[i], "principalCents"));
            QCOMPARE(centsAt(rows[i], "interest_cents"), centsAt(plan[i], "interestCents"));
            QCOMPARE(textAt(rows[i], "due_date"), textAt(plan[i], "dueDate"));
            if (i > 0)
                balance += centsAt(plan[i], "principalCents") + centsAt(plan[i], "interestCents");
        }
        QCOMPARE(textAt(rows[0], "status"), u"paid"_qs);
        QCOMPARE(centsAt(rows[0], "principal_cents"), qint64(101000));
        QCOMPARE(centsAt(loan, "balance_cents"), balance);
        QCOMPARE(centsAt(loan, "total_installments"), qint64(7));
        // Three rows are archived here against two after the top-up: the part-paid first
        // installment is replaced as well, by a row that holds just the 101000 received.
        QCOMPARE(w.credit.seed->rows(u"SELECT id FROM installments WHERE loan_id = ? AND archived = TRUE"_qs, {loanId})
                     .size(),
                 std::size_t(3));
        // No money moves; the adjustment keeps both pictures.
        QCOMPARE(w.credit.seed
                     ->rows(u"SELECT id FROM cash_entries WHERE loan_id = ? AND source NOT IN "
                            "('disbursement', 'payment')"_qs,
                            {loanId})
                     .size(),
                 std::size_t(0));
        const Json adjustments = server.api("GET", u"/loans/"_qs + loanId + u"/360"_qs, manager).body["adjustments"];
        QCOMPARE(textAt(adjustments[0], "adjustment_type"), u"hardship"_qs);
        // The picture from before the change: 1200000 − 100000 − 1000 = 1099000 of open principal.
        QCOMPARE(centsAt(adjustments[0]["previous_snapshot"], "outstandingPrincipalCents"), qint64(1099000));
        // Payments go on into the new schedule.
        reply = pay(server, w.credit.token(u"operator"_qs), loanId, w.accountId, 5000);
        QCOMPARE(reply.status, 201);
        // The balance falls by the full 5000; it would fall by less if part of the payment had
        // gone to late charges.
        QCOMPARE(centsAt(loanOf(server, manager, loanId), "balance_cents"), balance - 5000);
        // The client's risk now sees a restructured loan.
        const Json risk = server.api("GET", u"/clients/"_qs + w.credit.clientId + u"/risk"_qs, manager).body;
        // The whole reply is searched as text, so the check does not depend on where the reason
        // stands in it. dump() keeps non-ASCII letters as UTF-8 by default, which lets the
        // accented text match.
        QVERIFY2(risk.dump().find("Crédito reestruturado.") != std::string::npos, risk.dump().c_str());
        checkBooks(w);
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(LoanRescheduleTest)
#include "loan_reschedule_test.moc"
