/*
 * Reads the workspace's list routes through one helper and checks first their common page shape,
 * then the contents of two lists worked out by hand. The shape tests use ready-made users and
 * accept whatever rows those have. The documents and risk score tests register their own lenders
 * on every run, so exact counts hold whatever ran before. The risk test also moves the server's
 * clock to make a loan late, and the cleanup sets it back.
 */
#include "../dashboard/lender_fixture.h"

using namespace testing_support;

// Every list the workspace reads as GET "/" + route key +
// "?limit=50&offset=0&q=" answers a page of records to the demonstration
// manager, on both databases; the loan documents and risk scores list what
// the ledger holds; the lists no feature fills yet answer an empty page.
namespace {

// Each key doubles as the route's path. A key added here is tested on both databases with no
// further change.
const QStringList kListKeys {
    u"users"_qs,          u"requests"_qs,          u"payments"_qs,          u"receipts"_qs,
    u"payment-reversals"_qs, u"aml-alerts"_qs,     u"field-visits"_qs,      u"documents"_qs,
    u"accounts"_qs,       u"cash-entries"_qs,      u"journal"_qs,           u"reconciliations"_qs,
    u"account-transfers"_qs, u"branches"_qs,       u"sync-operations"_qs,   u"backup-archives"_qs,
    u"retention-policies"_qs, u"risk-scores"_qs,   u"accounting-periods"_qs, u"clients"_qs,
    u"businesses"_qs,     u"co-signers"_qs,        u"client-guarantors"_qs,
};

} // namespace

class ListRoutesTest : public QObject
{
    Q_OBJECT

private:
    ServerPool m_servers {ServerHarnessOptions {Json::parse(R"({"registrationsPerHour": 100000})"), true}};

    // The search text goes into the URL as given, so callers pass it already percent-encoded.
    static JsonReply listPage(ServerHarness &server, const QString &token, const QString &key, const QString &q = {})
    {
        return server.api("GET", u"/"_qs + key + u"?limit=50&offset=0&q="_qs + q, token);
    }

private slots:
    // Runs after every data row, also after a failed check, so a moved clock does not reach the
    // next test. PostgreSQL is asked for only when it is available, because no record is kept here
    // of which servers were used.
    void cleanup()
    {
        for (const ServerBackend backend : {ServerBackend::Sqlite, ServerBackend::Postgres}) {
            if (backend == ServerBackend::Sqlite || ServerHarness::postgresAvailable())
                shiftClock(m_servers.get(backend), 0);
        }
    }

    void everyListKeyAnswersAPage_data()
    {
        QTest::addColumn<ServerBackend>("backend");
        QTest::addColumn<QString>("key");
        // One row for each pair of database and key, so a failure names the route and the backend:
        // 2 x 23 = 46 rows.
        for (const auto &[backend, name] : {std::pair {ServerBackend::Sqlite, "sqlite"},
                                            std::pair {ServerBackend::Postgres, "postgresql"}}) {
            for (const QString &key : kListKeys)
                QTest::addRow("%s: %s", name, qPrintable(key)) << backend << key;
        }
    }
    void everyListKeyAnswersAPage()
    {
        FETCH_SERVER(m_servers, server);
        QFETCH(QString, key);
        const QString manager = server.signInAs(u"manager"_qs);
        // No search, one with "+", and one with a non-ASCII letter in percent-encoded UTF-8. The
        // matches do not matter here, only that a page comes back.
        for (const QString &q : {QString(), u"a+b"_qs, u"%C3%A1"_qs}) {
            const JsonReply reply = listPage(server, manager, key, q);
            QVERIFY2(reply.status == 200, qPrintable(key + u": "_qs + QString::fromUtf8(reply.raw)));
            QVERIFY2(reply.body.is_object() && reply.body["data"].is_array(), reply.raw.constData());
            QVERIFY(reply.body["total"].is_number_integer());
            QVERIFY(reply.body["data"].size() <= 50);
            // The total covers all matches and the page at most 50 of them, so it may be larger
            // than the page but not smaller.
            QVERIFY(reply.body["total"].get<qint64>() >= qint64(reply.body["data"].size()));
            // An empty page passes, since there is no row to look at.
            for (const Json &row : reply.body["data"])
                QVERIFY2(row.is_object() && row.contains("id"), qPrintable(key));
        }
    }

    void pendingListsAreEmptyPages_data() { addServerBackendRows(); }
    void pendingListsAreEmptyPages()
    {
        FETCH_SERVER(m_servers, server);
        const QString operatorToken = server.signInAs(u"operator"_qs);
        for (const QString &key : {u"field-visits"_qs, u"reconciliations"_qs, u"account-transfers"_qs,
                                  u"retention-policies"_qs, u"aml-alerts"_qs}) {
            const JsonReply reply = listPage(server, operatorToken, key);
            QCOMPARE(reply.status, 200);
            // Compared as raw text, which also fixes the order of the keys and the absence of
            // other fields.
            QCOMPARE(QString::fromUtf8(reply.raw), u"{\"data\":[],\"total\":0}"_qs);
        }
        // A list closed to the operator's role answers 403, not an empty page. With no token at
        // all the answer is 401.
        QCOMPARE(listPage(server, operatorToken, u"sync-operations"_qs).status, 403);
        QCOMPARE(listPage(server, QString(), u"field-visits"_qs).status, 401);
    }

    void loanDocumentsAvailableNow_data() { addServerBackendRows(); }
    // The order of the calls decides the expected order of the list: the guaranteed loan is made
    // first, the plain one second, and the payment last.
    void loanDocumentsAvailableNow()
    {
        FETCH_SERVER(m_servers, server);
        const Lender lender = openLender(server, u"Documentos do Crédito"_qs);
        const Lender other = openLender(server, u"Outra Instituição"_qs);
        const QString token = lender.token();
        const QString ana = lender.seed->client(token, u"ANA MACHAVA"_qs);
        const QString bento = lender.seed->client(token, u"BENTO SITOE"_qs);
        const QString guaranteed = lend(server, lender, ana, 1200000);
        const QString plain = lend(server, lender, bento, 600000);
        // The guarantee is written straight to the database, with the request's id taken from the
        // loan's own row. It gives this loan one document that the plain loan lacks.
        onServerDatabase(server, [&](server::Transaction &tx) {
            tx.exec(u"INSERT INTO request_guarantee_items (request_id, position, type, description, value_cents) "
                    "SELECT request_id, 1, 'Viatura', 'Toyota Hilux', 80000000 FROM loans WHERE id = ?"_qs,
                    {guaranteed});
        });
        const JsonReply payment = pay(server, token, guaranteed, lender.accountId, 100000);
        lend(server, other, other.seed->client(other.token(), u"DINIS OUTRO"_qs), 5000000);

        JsonReply reply = listPage(server, token, u"documents"_qs);
        QVERIFY2(reply.status == 200, reply.raw.constData());
        // The receipt of the latest payment first, then the newest loan's.
        QCOMPARE(column(reply, "kind"),
                 (QStringList {u"repayment-receipt"_qs, u"disbursement-receipt"_qs, u"credit-statement"_qs,
                               u"guarantee"_qs, u"disbursement-receipt"_qs, u"credit-statement"_qs}));
        // One receipt for the payment, two documents for the plain loan and three for the
        // guaranteed one make six. The payment's receipt leads although its loan is the older.
        QCOMPARE(column(reply, "loan_id"),
                 (QStringList {guaranteed, plain, plain, guaranteed, guaranteed, guaranteed}));
        QCOMPARE(column(reply, "name").first(), u"Recibo de reembolso"_qs);
        QCOMPARE(column(reply, "client_name").first(), u"ANA MACHAVA"_qs);
        // The receipt carries the payment's own time, not that of the loan.
        QCOMPARE(column(reply, "created_at").first(), textAt(payment.body, "created_at"));
        QCOMPARE(reply.body["total"], Json(6));
        // Each one downloads.
        for (const Json &row : reply.body["data"]) {
            // A document is addressed by its loan and kind, so the two fields of a row are enough
            // to fetch it.
            const JsonReply file = server.api(
                "GET", u"/loans/"_qs + textAt(row, "loan_id") + u"/documents/"_qs + textAt(row, "kind"), token);
            QVERIFY2(file.status == 200, qPrintable(textAt(row, "id") + u": "_qs + QString::fromUtf8(file.raw.left(200))));
        }
        // "bento" finds the plain loan's two documents and "EXTRACTO" one statement for each loan.
        // The first row's loan code finds four: the payment's receipt and the three documents of
        // that loan. "%25" is a percent sign taken as text.
        const std::vector<std::pair<QString, int>> searches {
            {u"bento"_qs, 2},        {u"EXTRACTO"_qs, 2}, {u"garantia"_qs, 1},
            {textAt(reply.body["data"][0], "loan_code"), 4}, {textAt(reply.body["data"][0], "id"), 1},
            {u"dinis"_qs, 0},        {u"%25"_qs, 0},
        };
        for (const auto &[q, count] : searches) {
            const JsonReply found = listPage(server, token, u"documents"_qs, q);
            QCOMPARE(found.status, 200);
            QCOMPARE(int(found.body["data"].size()), count);
        }
        // A reversed payment leaves no receipt to issue.
        const JsonReply reversed = withReason(server, token, u"/payments/"_qs + textAt(payment.body, "id") + u"/reverse"_qs,
                                              u"Valor errado"_qs);
        QVERIFY2(reversed.status == 200, reversed.raw.constData());
        reply = listPage(server, token, u"documents"_qs);
        // Only the receipt goes, 6 - 1 = 5; the documents of both loans stay.
        QCOMPARE(reply.body["total"], Json(5));
        QVERIFY(!column(reply, "kind").contains(u"repayment-receipt"_qs));
        QCOMPARE(listPage(server, other.token(), u"documents"_qs).body["total"], Json(2));
    }

    void riskScoresOfOpenLoans_data() { addServerBackendRows(); }
    // Makes three loans on one day, pays off the third, then moves the clock past the first due
    // date so that one of the other two falls behind.
    void riskScoresOfOpenLoans()
    {
        FETCH_SERVER(m_servers, server);
        const Lender lender = openLender(server, u"Risco da Carteira"_qs);
        const QString token = lender.token();
        const QString ana = lender.seed->client(token, u"ANA MACHAVA"_qs);
        const QString bento = lender.seed->client(token, u"BENTO SITOE"_qs);
        const QString onTime = lend(server, lender, ana, 1200000);
        const QString late = lend(server, lender, bento, 600000);
        const QString paidOff = lend(server, lender, ana, 300000);
        // The whole debt: 300000 of principal and three months at 5 % flat, 3 x 15000 = 45000.
        pay(server, token, paidOff, lender.accountId, 345000);
        // The due date is read from the late loan's schedule and not computed here, so the test
        // follows the server's own calendar.
        const QDate firstDue
            = QDate::fromString(textAt(installmentsOf(server, token, late)[0], "due_date"), Qt::ISODate);
        // Ana pays her first installment on time; Bento's stays unpaid.
        const qint64 shift = serverToday().daysTo(firstDue);
        // Each shift counts from the real time and not from the previous shift, which is why the
        // later call passes shift + 12 to land twelve days after the due date.
        shiftClock(server, shift);
        // One installment, 400000 of principal and 60000 of interest.
        pay(server, token, onTime, lender.accountId, 460000);
        shiftClock(server, shift + 12);

        JsonReply reply = listPage(server, token, u"risk-scores"_qs);
        QVERIFY2(reply.status == 200, reply.raw.constData());
        // The longest delay first; the paid-off loan is not open.
        QCOMPARE(column(reply, "loan_id"), (QStringList {late, onTime}));
        QCOMPARE(column(reply, "days_past_due"), (QStringList {u"12"_qs, u"0"_qs}));
        QCOMPARE(column(reply, "band"), (QStringList {u"1–30 dias"_qs, u"Em dia"_qs}));
        // The late loan still owes everything, 600000 + 3 x 30000 = 690000, with no late charges
        // in the figure. The other owes 1200000 + 3 x 60000 - 460000 = 920000.
        QCOMPARE(column(reply, "balance_cents"), (QStringList {u"690000"_qs, u"920000"_qs}));
        QCOMPARE(column(reply, "client_name"), (QStringList {u"BENTO SITOE"_qs, u"ANA MACHAVA"_qs}));
        const Json row = reply.body["data"][0];
        QCOMPARE(textAt(row, "id"), late);
        QCOMPARE(textAt(row, "client_id"), bento);
        QVERIFY(textAt(row, "loan_code").startsWith(u"CRE-"_qs));
        QCOMPARE(row["restructured"], Json(false));
        QCOMPARE(row["demo"], Json(false));
        QVERIFY(!textAt(row, "assessed_at").isEmpty());
        // The client's score, as the client's risk reads it.
        for (const Json &scored : reply.body["data"]) {
            // The score is compared with the client's own risk route, so the two answers cannot
            // drift apart unnoticed.
            const JsonReply risk = server.api("GET", u"/clients/"_qs + textAt(scored, "client_id") + u"/risk"_qs, token);
            QCOMPARE(scored["score"], risk.body["score"]);
        }
        // Twelve days late gives 90, and the client who paid on time has 100.
        QCOMPARE(reply.body["data"][0]["score"], Json(90));
        QCOMPARE(reply.body["data"][1]["score"], Json(100));

        // The client's id finds only her open loan, not the one paid off. By balance 690000 comes
        // before 920000, and by name ANA before BENTO. In the last query the descending order puts
        // the late loan second, so skipping one row leaves it.
        const std::vector<std::pair<QString, QStringList>> reads {
            {u"q=bento"_qs, {late}},
            {u"q="_qs + textAt(row, "loan_code").toLower(), {late}},
            {u"q="_qs + onTime, {onTime}},
            {u"q="_qs + ana, {onTime}},
            {u"sort=balance_cents&direction=asc"_qs, {late, onTime}},
            {u"sort=name&direction=asc"_qs, {onTime, late}},
            {u"sort=balance_cents&direction=desc&limit=1&offset=1"_qs, {late}},
        };
        for (const auto &[query, loans] : reads) {
            const JsonReply found = server.api("GET", u"/risk-scores?"_qs + query, token);
            QCOMPARE(found.status, 200);
            QCOMPARE(column(found, "loan_id"), loans);
        }
        // The same search by a manager outside this lender finds nothing, although "bento" matched
        // above.
        QCOMPARE(listPage(server, server.signInAs(u"manager"_qs), u"risk-scores"_qs, u"bento"_qs).body["total"],
                 Json(0));
    }
};

QTEST_GUILESS_MAIN(ListRoutesTest)
#include "list_routes_test.moc"
