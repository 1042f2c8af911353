/*
 * Seeds two lenders through the real server, moves its clock forward, then compares the
 * dashboard's JSON with sums worked out by hand. The seeded state is built once per database
 * backend and kept for later tests, which read it without changing it, so the figures in one test
 * rest on the same loans and payments as those in the next. Lending, paying and clock shifts must
 * stay in their present order, because the due dates come from the first loan and set both the day
 * of the second payment and the day of reading. The period checks at the end use fixed dates and
 * need none of the seeded data.
 */
#include "lender_fixture.h"

using namespace testing_support;

// GET /dashboard against the real server on both databases, over a lender
// whose figures are worked out by hand: three loans of 12 000, 6 000 and
// 3 000 MT at 5 % a month flat over three months (installments of 4 600,
// 2 300 and 1 150 MT), the first paid twice on time, the third paid off on
// its first day, the second never paid, read three days before the last
// due date (so the second is two installments late with its charges).
// Another lender's loan must never count; the period's errors are refused.
namespace {

// One per backend, filled once. The dates are taken from the server's day and the installments it
// returns, so expected values are computed from them and not written as constants.
struct Fixture
{
    Lender lender;
    Lender other;
    QDate lentOn;        // T: the loans, the first payments, the open request
    QDate secondDue;     // the second due date, when the first loan pays again
    QDate firstDue;
    QDate readOn;        // three days before the third due date
    // Days from lentOn to readOn, given to shiftClock as an offset from the real day, not from the
    // previous shift.
    qint64 shiftDays = 0;
    QString anaId;
};

// Reads plain counts such as clients or loans as well as amounts in cents, all as qint64, so
// expected values need the same type in QCOMPARE.
qint64 whole(const Json &object, const char *key)
{
    return centsAt(object, key);
}

QString iso(QDate day)
{
    return day.toString(Qt::ISODate);
}

// Linear search that returns the first entry whose text under key equals label, or a null Json
// when there is none.
Json itemOf(const Json &list, const char *key, const QString &label)
{
    for (const Json &item : list) {
        if (textAt(item, key) == label)
            return item;
    }
    return Json();
}

} // namespace

class DashboardRoutesTest : public QObject
{
    Q_OBJECT

private:
    // A member, so the servers and what was seeded in them last across all the test functions of
    // the class.
    ServerPool m_servers {ServerHarnessOptions {Json::parse(R"({"registrationsPerHour": 100000})"), true}};
    // References handed out by fixture() stay valid when the other backend's entry is added, since
    // std::map does not move its elements.
    std::map<ServerBackend, Fixture> m_fixtures;

    // Returns the stored state for this backend, or builds it on first use. Any test that needs it
    // can therefore run alone or in any order. A stored fixture is returned without touching the
    // clock, so a test that shifts it must put it back to shiftDays.
    Fixture &fixture(ServerHarness &server)
    {
        auto found = m_fixtures.find(server.backend());
        if (found != m_fixtures.end())
            return found->second;
        // Lending has to start from the real day, since the later shifts are counted from lentOn.
        shiftClock(server, 0);
        Fixture f;
        f.lentOn = serverToday();
        f.lender = openLender(server, u"Crédito do Painel"_qs);
        f.other = openLender(server, u"Outra Instituição"_qs);
        const QString token = f.lender.token();
        CreditSeed &seed = *f.lender.seed;
        f.anaId = seed.client(token, u"ANA MACHAVA"_qs);
        const QString bentoId = seed.client(token, u"BENTO SITOE"_qs);
        // Archived from the start, to show that the client total leaves such clients out.
        seed.client(token, u"CARLA ARQUIVADA"_qs, true);
        // Written straight to the database so that Bento differs from Ana and the client
        // distribution has two labels to show.
        onServerDatabase(server, [&](server::Transaction &tx) {
            tx.exec(u"UPDATE clients SET gender = 'male' WHERE id = ?"_qs, {bentoId});
        });
        Json business = Json::object();
        business["legalName"] = "Padaria Conceição, Lda.";
        business["tradingName"] = "Pão Quente";
        business["registrationNumber"] = "NUEL-1";
        business["taxNumber"] = "400123456";
        business["phone"] = "+258 84 000 0001";
        business["address"] = "Maputo";
        business["activity"] = "Comércio";
        business["representative"] = "Representante";
        const JsonReply created = server.api("POST", u"/businesses"_qs, token, business, ServerHarness::newUuid());
        // Only a warning, because QVERIFY returns without a value and cannot be used in a function
        // that returns a reference. A refused business would later show as 2 clients instead of 3.
        if (created.status != 201)
            qWarning("business refused: %d %s", created.status, created.raw.constData());

        // Amounts are in cents. Flat interest is 5 % of the principal a month, so 1 200 000 over
        // three months gives installments of 400 000 + 60 000 = 460 000.
        const QString first = lend(server, f.lender, f.anaId, 1200000);
        lend(server, f.lender, bentoId, 600000);
        const QString third = lend(server, f.lender, f.anaId, 300000);
        // Never turned into a loan, so it is the one pending request and must add nothing to the
        // amounts lent.
        createRequest(server, token, requestBody(f.anaId, f.lender.productId, 500000, 3));
        pay(server, token, first, f.lender.accountId, 460000);
        // Pays off the whole third loan: 300 000 of principal plus three times 15 000 of interest.
        pay(server, token, third, f.lender.accountId, 345000);

        // The other lender: its own client, a bigger loan, a payment.
        const QString otherClient = f.other.seed->client(f.other.token(), u"DINIS OUTRO"_qs);
        const QString otherLoan = lend(server, f.other, otherClient, 5000000);
        pay(server, f.other.token(), otherLoan, f.other.accountId, 100000);

        // The first loan's due dates serve for the second loan too, as both are lent on the same
        // day over the same three months.
        const Json installments = installmentsOf(server, token, first);
        f.firstDue = QDate::fromString(textAt(installments[0], "due_date"), Qt::ISODate);
        f.secondDue = QDate::fromString(textAt(installments[1], "due_date"), Qt::ISODate);
        const QDate thirdDue = QDate::fromString(textAt(installments[2], "due_date"), Qt::ISODate);
        // The clock must reach the second due date before this payment, so that it is on time and
        // falls in a later month than the first ones.
        shiftClock(server, f.lentOn.daysTo(f.secondDue));
        pay(server, token, first, f.lender.accountId, 460000);
        // Lent on 1 March with due dates on 1 April, 1 May and 1 June, this gives 92 - 3 = 89 days
        // and a reading day of 29 May.
        f.shiftDays = f.lentOn.daysTo(thirdDue) - 3;
        shiftClock(server, f.shiftDays);
        f.readOn = serverToday(f.shiftDays);
        // Stored only once every step is done, with the clock left on the reading day for the
        // tests that follow.
        return m_fixtures.emplace(server.backend(), std::move(f)).first->second;
    }

    // Without a query the path has no question mark, which is how the tests ask for the server's
    // default period.
    static JsonReply dashboard(ServerHarness &server, const QString &token, const QString &query = {})
    {
        return server.api("GET", query.isEmpty() ? u"/dashboard"_qs : u"/dashboard?"_qs + query, token);
    }

private slots:
    // Puts the clock back on the servers that have a fixture, as building one is what shifted it.
    void cleanupTestCase()
    {
        for (const auto &[backend, f] : m_fixtures)
            shiftClock(m_servers.get(backend), 0);
    }

    void portfolioAsOfTodayByHand_data() { addServerBackendRows(); }
    void portfolioAsOfTodayByHand()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        // From the lending day to the reading day, both included, which covers every movement of
        // the fixture.
        const JsonReply reply = dashboard(server, f.lender.token(), u"from="_qs + iso(f.lentOn) + u"&to="_qs + iso(f.readOn));
        QVERIFY2(reply.status == 200, reply.raw.constData());
        const Json &d = reply.body;
        // Ana and Bento (the archived client is not counted) and the business.
        QCOMPARE(whole(d, "clients"), qint64(3));
        // The settled third loan is out, while the late second loan still counts as active.
        QCOMPARE(whole(d, "active_loans"), qint64(2));
        QCOMPARE(whole(d, "pending_requests"), qint64(1));
        // First loan: one 4 600 installment left; second: all three of 2 300.
        QCOMPARE(whole(d, "outstanding_cents"), qint64(460000 + 690000));
        // The second loan's first two installments.
        QCOMPARE(whole(d, "overdue_cents"), qint64(460000));
        QCOMPARE(whole(d, "overdue_loans"), qint64(1));
        // Both loans' last installments fall due in three days.
        QCOMPARE(whole(d, "due_soon_cents"), qint64(460000 + 230000));
        QCOMPARE(whole(d, "due_soon_loans"), qint64(2));
        // Principal and flat interest together give the outstanding amount: 1 000 000 + 150 000 =
        // 1 150 000. Late interest and penalties are reported apart and are not part of it.
        QCOMPARE(whole(d, "pending_principal_cents"), qint64(400000 + 600000));
        QCOMPARE(whole(d, "pending_interest_cents"), qint64(60000 + 90000));
        // 10 bps a day of 2 300 MT past the 3 days' tolerance, per late
        // installment, and a 50 MT penalty each.
        const qint64 firstLate = f.firstDue.daysTo(f.readOn);
        const qint64 secondLate = f.secondDue.daysTo(f.readOn);
        // Guards the ageing table below, which expects the second loan in the 31 to 90 day band
        // whatever the lengths of the months.
        QVERIFY(firstLate > 30 && firstLate <= 90);
        // The rate gives 230 cents a day per late installment. With 58 and 28 days late, that is
        // 230 * 55 + 230 * 25 = 18 400 cents.
        QCOMPARE(whole(d, "pending_late_interest_cents"), 230 * (firstLate - 3) + 230 * (secondLate - 3));
        QCOMPARE(whole(d, "pending_penalty_cents"), qint64(10000));

        const Json ageing = d["ageing"];
        QCOMPARE(ageing.size(), std::size_t(5));
        // Label, principal in cents and number of loans, in the order the server must send. A loan
        // goes whole into the band of its oldest unpaid installment: all 600 000 of the second
        // loan sit in 31 to 90 days, though its last installment is not yet due. Empty bands are
        // still listed.
        const std::vector<std::tuple<const char *, qint64, qint64>> bands {
            {"Em dia", 400000, 1}, {"1 até 30 dias", 0, 0}, {"31 até 90 dias", 600000, 1},
            {"91 até 180 dias", 0, 0}, {"Mais de 180 dias", 0, 0}};
        for (std::size_t i = 0; i < bands.size(); ++i) {
            QCOMPARE(textAt(ageing[i], "band"), QString::fromUtf8(std::get<0>(bands[i])));
            QCOMPARE(whole(ageing[i], "outstandingCents"), std::get<1>(bands[i]));
            QCOMPARE(whole(ageing[i], "loans"), std::get<2>(bands[i]));
        }
        // Comparing the dumped text also fixes the order of keys and entries and lets no extra key
        // through. The 600 000 is at risk past 30 days but not past 90.
        QCOMPARE(QString::fromStdString(d["currencies"].dump()),
                 u"[{\"currency\":\"MZN\",\"outstandingCents\":1000000,\"par30Cents\":600000,\"par90Cents\":0}]"_qs);
        QCOMPARE(QString::fromStdString(d["loan_distribution"].dump()),
                 u"[{\"label\":\"active\",\"count\":2},{\"label\":\"settled\",\"count\":1}]"_qs);
        // Only the two active persons appear; the business is counted among the clients but has no
        // place here.
        QCOMPARE(QString::fromStdString(d["client_distribution"].dump()),
                 u"[{\"label\":\"male\",\"count\":1},{\"label\":\"female\",\"count\":1}]"_qs);
        QCOMPARE(d["demo"], Json(false));

        // The portfolio report reads the same figures.
        const JsonReply report = server.api("GET", u"/reports/portfolio"_qs, f.lender.token());
        QCOMPARE(QString::fromStdString(report.body.dump()),
                 u"{\"clients\":3,\"pending_requests\":1,\"outstanding_cents\":1150000,\"overdue_cents\":460000}"_qs);
        // And the loans' own records add up to them.
        const JsonReply loans = server.api("GET", u"/loans?limit=200"_qs, f.lender.token());
        qint64 balance = 0;
        qint64 overdue = 0;
        for (const Json &loan : loans.body["data"]) {
            // Both statuses are accepted, so the late loan is added whichever of the two the list
            // gives it, and the settled one is left out.
            if (textAt(loan, "status") == u"active" || textAt(loan, "status") == u"overdue") {
                balance += whole(loan, "balance_cents");
                overdue += whole(loan, "overdue_cents");
            }
        }
        QCOMPARE(balance, whole(d, "outstanding_cents"));
        QCOMPARE(overdue, whole(d, "overdue_cents"));
    }

    void movementsOfThePeriodByHand_data() { addServerBackendRows(); }
    void movementsOfThePeriodByHand()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        JsonReply reply = dashboard(server, f.lender.token(), u"from="_qs + iso(f.lentOn) + u"&to="_qs + iso(f.readOn));
        QVERIFY2(reply.status == 200, reply.raw.constData());
        // A copy, because reply is assigned again further down for other periods.
        Json d = reply.body;
        // Despite the key's name, the figure covers the period asked for, here about three months.
        QCOMPARE(whole(d, "disbursed_this_month_cents"), qint64(1200000 + 600000 + 300000));
        QCOMPARE(whole(d, "collected_this_month_cents"), qint64(460000 + 345000 + 460000));
        // Principal and interest must add up to the amount collected: 1 100 000 + 165 000 = 1 265
        // 000.
        QCOMPARE(whole(d, "paid_principal_cents"), qint64(400000 + 300000 + 400000));
        QCOMPARE(whole(d, "paid_interest_cents"), qint64(60000 + 45000 + 60000));
        QCOMPARE(whole(d, "paid_late_interest_cents"), qint64(0));
        QCOMPARE(whole(d, "paid_penalty_cents"), qint64(0));

        // More than 62 days: one bucket a month, every month of the range.
        const Json period = d["trends"]["period"];
        // Starts on the first of the month so that a partly covered last month is counted too: 15
        // March to 12 June makes four buckets.
        QDate month(f.lentOn.year(), f.lentOn.month(), 1);
        std::size_t months = 0;
        for (; month <= f.readOn; month = month.addMonths(1), ++months)
            QCOMPARE(textAt(period[months], "bucket"), monthText(month));
        QCOMPARE(period.size(), months);
        const Json lent = itemOf(period, "bucket", monthText(f.lentOn));
        QCOMPARE(whole(lent, "disbursed_cents"), qint64(2100000));
        // The two payments of the lending day, 460 000 + 345 000; the third belongs to the month
        // of the second due date.
        QCOMPARE(whole(lent, "collected_cents"), qint64(805000));
        // One request for each of the three loans plus the one left open.
        QCOMPARE(whole(lent, "requests"), qint64(4));
        QCOMPARE(whole(itemOf(period, "bucket", monthText(f.secondDue)), "collected_cents"), qint64(460000));
        // The keys are text, so they look up object members and not array positions, and each one
        // doubles as the expected number of months.
        for (const char *series : {"12", "6", "3"}) {
            const Json list = d["trends"][series];
            QCOMPARE(list.size(), std::size_t(std::atoi(series)));
            QCOMPARE(textAt(list.back(), "month"), monthText(f.readOn));
        }
        QCOMPARE(whole(itemOf(d["trends"]["12"], "month", monthText(f.lentOn)), "disbursed_cents"), qint64(2100000));

        // Newest first, with the client's name.
        QCOMPARE(QString::fromStdString(d["recent_disbursements"].dump()).count(u"amountCents"_qs), 3);
        // All three loans share one day, so newest first has to go by more than the date: the
        // third loan lent comes first.
        QCOMPARE(whole(d["recent_disbursements"][0], "amountCents"), qint64(300000));
        QCOMPARE(textAt(d["recent_disbursements"][1], "client"), u"BENTO SITOE"_qs);
        QCOMPARE(whole(d["recent_disbursements"][2], "amountCents"), qint64(1200000));
        const Json repayments = d["recent_repayments"];
        QCOMPARE(repayments.size(), std::size_t(3));
        QCOMPARE(textAt(repayments[0], "client"), u"ANA MACHAVA"_qs);
        QCOMPARE(whole(repayments[0], "amountCents"), qint64(460000));
        QCOMPARE(whole(repayments[1], "amountCents"), qint64(345000));
        QVERIFY(textAt(repayments[0], "at") > textAt(repayments[1], "at"));
        // The latest audit entries, the newest as the audit trail shows it.
        const Json activity = d["recent_activity"];
        QCOMPARE(activity.size(), std::size_t(10));
        // No audit entry for this lender may be written between the dashboard read and this one,
        // or the two newest entries would differ.
        const JsonReply audit = server.api("GET", u"/audit?limit=1"_qs, f.lender.token());
        QCOMPARE(textAt(activity[0], "action"), textAt(audit.body["data"][0], "action"));
        QCOMPARE(textAt(activity[0], "at"), textAt(audit.body["data"][0], "created_at"));
        QVERIFY(!textAt(activity[0], "actor").isEmpty());

        // One day: one daily bucket; only that day's movements.
        reply = dashboard(server, f.lender.token(), u"from="_qs + iso(f.lentOn) + u"&to="_qs + iso(f.lentOn));
        d = reply.body;
        QCOMPARE(QString::fromStdString(d["trends"]["period"].dump()),
                 u"[{\"bucket\":\"%1\",\"disbursed_cents\":2100000,\"collected_cents\":805000,\"requests\":4}]"_qs.arg(
                     iso(f.lentOn)));
        QCOMPARE(whole(d, "collected_this_month_cents"), qint64(805000));
        // First installment's 400 000 plus the third loan's 300 000; the interest is 60 000 + 45
        // 000 in the same way.
        QCOMPARE(whole(d, "paid_principal_cents"), qint64(700000));
        QCOMPARE(whole(d, "paid_interest_cents"), qint64(105000));
        // The list of recent repayments follows the period as well, so the later payment is
        // missing here.
        QCOMPARE(d["recent_repayments"].size(), std::size_t(2));

        // No period: the current month, a bucket a day.
        reply = dashboard(server, f.lender.token());
        QVERIFY2(reply.status == 200, reply.raw.constData());
        d = reply.body;
        // Days of the month still to come have their bucket too, so the size is the full length of
        // the month.
        QCOMPARE(d["trends"]["period"].size(), std::size_t(f.readOn.daysInMonth()));
        QCOMPARE(textAt(d["trends"]["period"][0], "bucket"),
                 iso(QDate(f.readOn.year(), f.readOn.month(), 1)));
        // Depends on the day the test is run: lent on 1 March, the payment of 1 May and the
        // reading on 29 May share a month; lent on 15 March, 15 May and 12 June do not.
        const bool paidThisMonth = monthText(f.secondDue) == monthText(f.readOn);
        QCOMPARE(whole(d, "collected_this_month_cents"), paidThisMonth ? qint64(460000) : qint64(0));
        QCOMPARE(whole(d, "disbursed_this_month_cents"), qint64(0));
        // What is owed does not depend on the period: the same amount as with explicit dates.
        QCOMPARE(whole(d, "outstanding_cents"), qint64(1150000));
    }

    void anotherInstitutionCountsApart_data() { addServerBackendRows(); }
    void anotherInstitutionCountsApart()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        // Same dates as the first lender's, so only the token separates the two sets of figures.
        const JsonReply reply
            = dashboard(server, f.other.token(), u"from="_qs + iso(f.lentOn) + u"&to="_qs + iso(f.readOn));
        QVERIFY2(reply.status == 200, reply.raw.constData());
        const Json &d = reply.body;
        QCOMPARE(whole(d, "clients"), qint64(1));
        QCOMPARE(whole(d, "active_loans"), qint64(1));
        QCOMPARE(whole(d, "pending_requests"), qint64(0));
        QCOMPARE(whole(d, "disbursed_this_month_cents"), qint64(5000000));
        QCOMPARE(whole(d, "collected_this_month_cents"), qint64(100000));
        QCOMPARE(whole(d["recent_disbursements"][0], "amountCents"), qint64(5000000));
        QCOMPARE(textAt(d["recent_repayments"][0], "client"), u"DINIS OUTRO"_qs);
        QCOMPARE(d["recent_repayments"].size(), std::size_t(1));
        // A status without loans is left out of this list, unlike the empty ageing bands.
        QCOMPARE(QString::fromStdString(d["loan_distribution"].dump()), u"[{\"label\":\"active\",\"count\":1}]"_qs);
    }

    // Every member reads the dashboard; every number is a whole number.
    void everyMemberReadsWholeNumbers_data() { addServerBackendRows(); }
    void everyMemberReadsWholeNumbers()
    {
        FETCH_SERVER(m_servers, server);
        // The result is not used; the call makes sure the server stands on the reading day even
        // when this test runs alone.
        fixture(server);
        for (const QString &role : {u"manager"_qs, u"analyst"_qs, u"operator"_qs}) {
            const JsonReply reply = dashboard(server, server.signInAs(role));
            QVERIFY2(reply.status == 200, qPrintable(role + u": "_qs + QString::fromUtf8(reply.raw)));
            // A std::function, since the lambda has to call itself by reference. A failed QVERIFY
            // leaves only the current call, but the failure is still recorded.
            std::function<void(const Json &)> check = [&check](const Json &value) {
                // Tells how the number was written, not its value, so 3.0 would fail as well.
                QVERIFY(!value.is_number_float());
                if (value.is_structured()) {
                    for (const Json &inner : value)
                        check(inner);
                }
            };
            check(reply.body);
            QVERIFY(reply.body["clients"].get<qint64>() >= 7); // the demonstration institution's own
        }
        // An empty token stands for a caller who has not signed in.
        QCOMPARE(server.api("GET", u"/dashboard"_qs, QString()).status, 401);
    }

    // Columns are declared by hand because each row adds a query and its outcome to the backend.
    // Values must be streamed in the order of the columns.
    void periodErrors_data()
    {
        QTest::addColumn<ServerBackend>("backend");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString both = u"Indique a data inicial e a data final do período."_qs;
        const QString format = u"As datas do período são inválidas: use o formato AAAA-MM-DD."_qs;
        for (const auto &[backend, name] : {std::pair {ServerBackend::Sqlite, "sqlite"},
                                            std::pair {ServerBackend::Postgres, "postgresql"}}) {
            // Fills the backend column and returns the row for the other three values.
            const auto row = [&](const char *label) -> QTestData & {
                return QTest::addRow("%s: %s", name, label) << backend;
            };
            row("only from") << u"from=2026-03-01"_qs << 422 << both;
            row("only to") << u"to=2026-03-01"_qs << 422 << both;
            row("malformed") << u"from=2026-3-1&to=2026-03-31"_qs << 422 << format;
            row("no such day") << u"from=2026-02-30&to=2026-03-31"_qs << 422 << format;
            // Both parameters are present but blank, so the answer is the format error and not the
            // one for a missing date.
            row("empty") << u"from=&to="_qs << 422 << format;
            row("injection") << u"from=2026-03-01'%20OR%201=1--&to=2026-03-31"_qs << 422 << format;
            row("huge year") << u"from=99999999-01-01&to=2026-03-31"_qs << 422 << format;
            row("reversed") << u"from=2026-04-01&to=2026-03-31"_qs << 422
                            << u"A data inicial do período é posterior à data final."_qs;
            row("over 3660 days") << u"from=2016-01-01&to=2026-03-31"_qs << 422
                                  << u"O período não pode ter mais de 3660 dias."_qs;
            // Refused with 400 where the other bad dates get 422; the empty message means that its
            // text is not compared.
            row("control character") << u"from=2026-03-01%01&to=2026-03-31"_qs << 400 << QString();
            // 3 652 days counting both ends, just inside the limit, and exactly 120 calendar
            // months.
            row("ten years") << u"from=2016-04-01&to=2026-03-31"_qs << 200 << QString();
            // The last and first months of the four-digit years, where stepping past either end of
            // the range would leave the format.
            row("the last days of 9999") << u"from=9999-12-01&to=9999-12-31"_qs << 200 << QString();
            row("the first days") << u"from=0001-01-01&to=0001-01-31"_qs << 200 << QString();
        }
    }
    void periodErrors()
    {
        FETCH_SERVER(m_servers, server);
        QFETCH(QString, query);
        QFETCH(int, status);
        QFETCH(QString, message);
        // No fixture is built, and each row that sets a full period uses fixed dates, so the
        // expected results do not depend on where the clock stands.
        const JsonReply reply = dashboard(server, server.signInAs(u"manager"_qs), query);
        QCOMPARE(reply.status, status);
        if (!message.isEmpty())
            QCOMPARE(reply.message(), message);
        if (status == 200) {
            // A bucket a month over ten years, else a bucket a day.
            QCOMPARE(reply.body["trends"]["period"].size(), std::size_t(query.startsWith(u"from=2016"_qs) ? 120 : 31));
            QCOMPARE(reply.body["trends"]["12"].size(), std::size_t(12));
        }
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(DashboardRoutesTest)
#include "dashboard_routes_test.moc"
