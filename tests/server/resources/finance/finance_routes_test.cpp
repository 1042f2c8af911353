/*
 * Drives the finance routes over HTTP and compares the answers with amounts worked out from one
 * loan and one payment. The first test to need a backend's books builds them through the shared
 * fixture, and later tests read the same two lenders again, so what one test posts is seen by
 * those after it. Closing a month moves the server's clock forward, and the cleanup after each
 * test puts it back. Tests about roles and bad input sign in as ready-made users instead and
 * expect to find no closed periods there.
 */
#include "../dashboard/lender_fixture.h"

using namespace testing_support;

// The managers' finance reads and the closing of accounting months against
// the real server on both databases: what the ledger booked for one loan
// and one payment (accounts, cash entries, journal), paging and search,
// another institution's books apart, other roles refused, and a month
// closed once, with its journal totals, only after it ended.
namespace {

// What the tests need to know about one backend's books. It can be moved but not copied, because
// each Lender owns its seed through a unique_ptr.
struct Fixture
{
    Lender lender;
    Lender other;
    QString loanCode;
    QString paymentCode;
    // The server's day when the loan was made. The closing test derives its months from this day
    // and not from a fresh reading, so they stay tied to the postings.
    QDate lentOn;
};

} // namespace

class FinanceRoutesTest : public QObject
{
    Q_OBJECT

private:
    // The limit on registrations is raised because every backend's fixture registers two
    // institutions of its own.
    ServerPool m_servers {ServerHarnessOptions {Json::parse(R"({"registrationsPerHour": 100000})"), true}};
    // Filled on first use. References into a std::map survive later inserts, so a Fixture & handed
    // to a test stays valid when the other backend's entry is added.
    std::map<ServerBackend, Fixture> m_fixtures;

    // Returns the backend's books, building them on the first call only. The loan is 1200000 cents
    // over three months at 5 % flat, so an installment is 400000 of principal plus 60000 of
    // interest, and the payment of 460000 settles exactly one. The entry is stored last, once both
    // lenders are complete.
    Fixture &fixture(ServerHarness &server)
    {
        auto found = m_fixtures.find(server.backend());
        if (found != m_fixtures.end())
            return found->second;
        shiftClock(server, 0);
        Fixture f;
        f.lentOn = serverToday();
        f.lender = openLender(server, u"Finanças do Gestor"_qs);
        f.other = openLender(server, u"Outra Instituição"_qs);
        const QString clientId = f.lender.seed->client(f.lender.token(), u"ANA MACHAVA"_qs);
        const QString loanId = lend(server, f.lender, clientId, 1200000);
        const JsonReply payment = pay(server, f.lender.token(), loanId, f.lender.accountId, 460000);
        f.paymentCode = textAt(payment.body, "code");
        // lend gives back only the loan's id, so the code that the ledger rows refer to is read
        // from the loan itself.
        f.loanCode = textAt(loanOf(server, f.lender.token(), loanId), "code");
        const QString otherClient = f.other.seed->client(f.other.token(), u"DINIS OUTRO"_qs);
        // An amount used nowhere else, so a row of the other institution would stand out in the
        // first one's lists.
        lend(server, f.other, otherClient, 5000000);
        return m_fixtures.emplace(server.backend(), std::move(f)).first->second;
    }

    // The default key is made anew at each call, so two calls without a key are two separate
    // writes. Pass the same key twice to get a replay. The period is joined to the path as given,
    // with no escaping.
    static JsonReply closeMonth(ServerHarness &server, const QString &token, const QString &period,
                                const QString &key = ServerHarness::newUuid())
    {
        return server.api("POST", u"/accounting-periods/"_qs + period + u"/close"_qs, token, Json::object(), key);
    }

private slots:
    // Qt Test runs this after every data row, also when a check failed and left the test early.
    // Without it a clock moved by the closing test would carry over into the next one. Only
    // backends with a fixture are visited.
    void cleanup()
    {
        for (const auto &[backend, f] : m_fixtures)
            shiftClock(m_servers.get(backend), 0);
    }

    void accountsOfTheInstitution_data() { addServerBackendRows(); }
    void accountsOfTheInstitution()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        const QString token = f.lender.token();
        JsonReply reply = server.api("GET", u"/accounts?limit=100&offset=0"_qs, token);
        QVERIFY2(reply.status == 200, reply.raw.constData());
        QCOMPARE(column(reply, "code"), QStringList {u"CX-SED"_qs});
        const Json account = reply.body["data"][0];
        QCOMPARE(textAt(account, "name"), u"Caixa principal"_qs);
        // The test's top-up, less the loan, plus the payment.
        QCOMPARE(centsAt(account, "balance_cents"), qint64(1000000000 - 1200000 + 460000));
        QCOMPARE(account["active"], Json(true));
        QCOMPARE(textAt(account, "status"), u"active"_qs);
        QCOMPARE(reply.body["total"], Json(1));
        // The search ignores case, "+" reads as a space, and the account's id is searchable too.
        // "%25" is an encoded percent sign and finds nothing, so it is matched as text and not as
        // a wildcard. A limit of 0 still answers the one account.
        const std::vector<std::pair<QString, int>> searches {
            {u"q=caixa+PRINCIPAL"_qs, 1}, {u"q=cx-sed"_qs, 1}, {u"q=banco"_qs, 0}, {u"q=%25"_qs, 0},
            {u"q="_qs + textAt(account, "id"), 1}, {u"sort=name&direction=asc&limit=0"_qs, 1}};
        for (const auto &[query, count] : searches) {
            reply = server.api("GET", u"/accounts?"_qs + query, token);
            QCOMPARE(reply.status, 200);
            QCOMPARE(int(reply.body["data"].size()), count);
        }
    }

    void cashEntriesAsTheLedgerBookedThem_data() { addServerBackendRows(); }
    void cashEntriesAsTheLedgerBookedThem()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        const QString token = f.lender.token();
        JsonReply reply = server.api("GET", u"/cash-entries?limit=50&offset=0&q="_qs, token);
        QVERIFY2(reply.status == 200, reply.raw.constData());
        // Newest first: the payment in, the disbursement out.
        QCOMPARE(column(reply, "source"), (QStringList {u"payment"_qs, u"disbursement"_qs}));
        // Amounts are signed from the account's side: money in is positive, money out negative.
        // The type beside them follows the sign.
        QCOMPARE(column(reply, "amount_cents"), (QStringList {u"460000"_qs, u"-1200000"_qs}));
        QCOMPARE(column(reply, "type"), (QStringList {u"deposit"_qs, u"withdrawal"_qs}));
        QCOMPARE(column(reply, "account_name"), (QStringList {u"Caixa principal"_qs, u"Caixa principal"_qs}));
        QCOMPARE(column(reply, "client_name"), (QStringList {u"ANA MACHAVA"_qs, u"ANA MACHAVA"_qs}));
        // A payment's entry refers to the payment's code, a disbursement's to the loan's code.
        QCOMPARE(column(reply, "reference_code"), (QStringList {f.paymentCode, f.loanCode}));
        QVERIFY(column(reply, "code").first().startsWith(u"MOV-"_qs));
        QCOMPARE(reply.body["total"], Json(2));
        // Sorting uses the signed amount, so -1200000 comes before 460000. A sort that names no
        // column and an unknown direction fall back to the default order, newest first. The loan's
        // code finds only the disbursement, although the payment belongs to the same loan, and "_"
        // is plain text, not a one-character wildcard.
        const std::vector<std::pair<QString, QStringList>> reads {
            {u"sort=amount_cents&direction=asc"_qs, {u"disbursement"_qs, u"payment"_qs}},
            {u"sort=amount_cents;DROP TABLE cash_entries&direction=sideways"_qs, {u"payment"_qs, u"disbursement"_qs}},
            {u"q=ana+machava&limit=1"_qs, {u"payment"_qs}},
            {u"q=ana+machava&limit=1&offset=1"_qs, {u"disbursement"_qs}},
            {u"q="_qs + f.loanCode.toLower(), {u"disbursement"_qs}},
            {u"q=desembolso"_qs, {u"disbursement"_qs}},
            {u"q=DINIS"_qs, {}},
            {u"q=_"_qs, {}},
        };
        for (const auto &[query, sources] : reads) {
            reply = server.api("GET", u"/cash-entries?"_qs + query, token);
            QCOMPARE(reply.status, 200);
            QCOMPARE(column(reply, "source"), sources);
        }
        // The other institution sees its own disbursement only.
        reply = server.api("GET", u"/cash-entries"_qs, f.other.token());
        QCOMPARE(column(reply, "amount_cents"), QStringList {u"-5000000"_qs});
    }

    void journalWithItsLines_data() { addServerBackendRows(); }
    void journalWithItsLines()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        JsonReply reply = server.api("GET", u"/journal?limit=50&offset=0&q="_qs, f.lender.token());
        QVERIFY2(reply.status == 200, reply.raw.constData());
        QCOMPARE(column(reply, "source"), (QStringList {u"payment"_qs, u"disbursement"_qs}));
        QCOMPARE(column(reply, "reference"), (QStringList {f.paymentCode, f.loanCode}));
        // The payment of 460000 is debited whole to 1000 and credited in two parts: 400000, a
        // third of the loan, to 1200 and 60000, 5 % of 1200000, to 4000. Debits and credits are
        // equal within the entry.
        QCOMPARE(QString::fromStdString(reply.body["data"][0]["lines"].dump()),
                 u"[{\"account\":\"1000\",\"debit\":460000,\"credit\":0},"
                 "{\"account\":\"1200\",\"debit\":0,\"credit\":400000},"
                 "{\"account\":\"4000\",\"debit\":0,\"credit\":60000}]"_qs);
        // The disbursement books the full 1200000 the other way round between the same two
        // accounts, 1200 and 1000.
        QCOMPARE(QString::fromStdString(reply.body["data"][1]["lines"].dump()),
                 u"[{\"account\":\"1200\",\"debit\":1200000,\"credit\":0},"
                 "{\"account\":\"1000\",\"debit\":0,\"credit\":1200000}]"_qs);
        const Json entry = reply.body["data"][0];
        // The keys are compared as an ordered list, so an added, missing or moved field fails
        // here.
        QStringList keys;
        for (const auto &item : entry.items())
            keys << QString::fromStdString(item.key());
        QCOMPARE(keys, (QStringList {u"id"_qs, u"code"_qs, u"reference"_qs, u"source"_qs, u"description"_qs,
                                     u"created_at"_qs, u"updated_at"_qs, u"lines"_qs}));
        QVERIFY(textAt(entry, "code").startsWith(u"LAN-"_qs));
        reply = server.api("GET", u"/journal?q=DISBURSEMENT"_qs, f.lender.token());
        QCOMPARE(column(reply, "source"), QStringList {u"disbursement"_qs});
        reply = server.api("GET", u"/journal?limit=1&offset=1"_qs, f.lender.token());
        QCOMPARE(column(reply, "source"), QStringList {u"disbursement"_qs});
        // The total counts every match, not the rows of the page: this page holds one of the two.
        QCOMPARE(reply.body["total"], Json(2));
        reply = server.api("GET", u"/journal"_qs, f.other.token());
        QCOMPARE(column(reply, "source"), QStringList {u"disbursement"_qs});
    }

    // Finance is the managers': every other role is refused, reads included.
    void otherRolesAreRefused_data() { addServerBackendRows(); }
    void otherRolesAreRefused()
    {
        FETCH_SERVER(m_servers, server);
        for (const QString &role : {u"operator"_qs, u"analyst"_qs}) {
            const QString token = server.signInAs(role);
            for (const QString &path : {u"/accounts"_qs, u"/cash-entries"_qs, u"/journal"_qs, u"/accounting-periods"_qs,
                                       u"/sync-operations"_qs, u"/backup-archives"_qs}) {
                // The query is one the lists accept from a manager, so the 403 comes from the role
                // and not from the parameters.
                const JsonReply reply = server.api("GET", path + u"?limit=50&offset=0&q="_qs, token);
                QCOMPARE(reply.status, 403);
                QCOMPARE(reply.message(), u"Não possui permissão para esta operação."_qs);
            }
            // A month that has already ended, since the running one would be a reason of its own
            // to refuse the close.
            const QDate lastMonth = serverToday().addMonths(-1);
            const JsonReply reply = closeMonth(server, token, monthText(lastMonth));
            QCOMPARE(reply.status, 403);
        }
        const QString manager = server.signInAs(u"manager"_qs);
        const JsonReply periods = server.api("GET", u"/accounting-periods"_qs, manager);
        QCOMPARE(periods.status, 200);
        // The manager's list holds no period, so the refused closes have left none there.
        QCOMPARE(periods.body["total"], Json(0));
    }

    void closingAMonth_data() { addServerBackendRows(); }
    // Walks one institution through refusal, an empty month, the month of the loan, a replay and a
    // second attempt, in that order. The clock is moved to the first day of the next month: for a
    // loan made on the 20th of a 31-day month that is 12 days. The test ends with an extra payment
    // in the shared books, so it has to stay after the tests that count two postings; Qt Test runs
    // them as declared.
    void closingAMonth()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        const QString token = f.lender.token();
        // Set to the first of the month so that adding months lands on first days and is never cut
        // to a shorter month's end.
        const QDate thisMonth(f.lentOn.year(), f.lentOn.month(), 1);
        const QString lentMonth = monthText(thisMonth);

        // Not while the month runs, nor ahead of it.
        for (const QDate month : {thisMonth, thisMonth.addMonths(1), thisMonth.addYears(30)}) {
            const JsonReply reply = closeMonth(server, token, monthText(month));
            QCOMPARE(reply.status, 422);
            QCOMPARE(reply.message(), u"Só é possível encerrar meses já terminados."_qs);
        }
        // An ended month with no posting.
        JsonReply reply = closeMonth(server, token, monthText(thisMonth.addMonths(-1)));
        QVERIFY2(reply.status == 201, reply.raw.constData());
        QCOMPARE(centsAt(reply.body, "entries"), qint64(0));

        // The month of the loan, once it has ended: its two postings.
        shiftClock(server, f.lentOn.daysTo(thisMonth.addMonths(1)));
        // Kept in a variable because the same key is sent a second time below.
        const QString key = ServerHarness::newUuid();
        reply = closeMonth(server, token, lentMonth, key);
        QVERIFY2(reply.status == 201, reply.raw.constData());
        QCOMPARE(textAt(reply.body, "period"), lentMonth);
        QCOMPARE(textAt(reply.body, "status"), u"closed"_qs);
        QCOMPARE(centsAt(reply.body, "entries"), qint64(2));
        // Both sides add up to 1660000: the loan's 1200000 and the payment's 460000, each booked
        // once as debit and once as credit.
        QCOMPARE(centsAt(reply.body, "debit_cents"), qint64(1200000 + 460000));
        QCOMPARE(centsAt(reply.body, "credit_cents"), qint64(1200000 + 460000));
        QCOMPARE(textAt(reply.body, "closed_by_name"), u"Gestora de Teste"_qs);
        QVERIFY(!textAt(reply.body, "closed_at").isEmpty());
        // The same write again is its replay; another write is refused.
        const JsonReply replay = closeMonth(server, token, lentMonth, key);
        // The replay repeats the first answer, 201 and the same id, and only the header tells them
        // apart.
        QCOMPARE(replay.status, 201);
        QCOMPARE(replay.header("idempotent-replayed"), QByteArray("true"));
        QCOMPARE(textAt(replay.body, "id"), textAt(reply.body, "id"));
        // No key is passed, so a new one is made and the server sees a second close, not a repeat.
        const JsonReply twice = closeMonth(server, token, lentMonth);
        QCOMPARE(twice.status, 422);
        QCOMPARE(twice.message(), u"Este período já está encerrado."_qs);

        // Newest period first, searchable by its text.
        JsonReply list = server.api("GET", u"/accounting-periods?limit=50&offset=0&q="_qs, token);
        QCOMPARE(column(list, "period"), (QStringList {lentMonth, monthText(thisMonth.addMonths(-1))}));
        list = server.api("GET", u"/accounting-periods?q="_qs + lentMonth, token);
        QCOMPARE(column(list, "period"), QStringList {lentMonth});
        const JsonReply audit = server.api("GET", u"/audit?q=accounting.period.close"_qs, token);
        // Two rows only: the refused attempts and the replay add no entry of this action.
        QCOMPARE(column(audit, "entity_code"), (QStringList {lentMonth, monthText(thisMonth.addMonths(-1))}));

        // Another institution closes its own month of the same name.
        reply = closeMonth(server, f.other.token(), lentMonth);
        QVERIFY2(reply.status == 201, reply.raw.constData());
        // The same period text is closed already for the first lender, yet this one succeeds and
        // counts its own single disbursement.
        QCOMPARE(centsAt(reply.body, "entries"), qint64(1));
        QCOMPARE(centsAt(reply.body, "debit_cents"), qint64(5000000));

        // Postings go on in the month that runs now.
        const Json loans = server.api("GET", u"/loans"_qs, token).body["data"];
        // The clock still stands in the following month, so this payment falls outside the period
        // just closed.
        const JsonReply payment = pay(server, token, textAt(loans[0], "id"), f.lender.accountId, 1000);
        QVERIFY2(payment.status == 201, payment.raw.constData());
    }

    // Builds its own rows because each backend is combined with each period, 2 x 12 = 24 runs.
    void malformedPeriodsNameNothing_data()
    {
        QTest::addColumn<ServerBackend>("backend");
        QTest::addColumn<QString>("period");
        for (const auto &[backend, name] : {std::pair {ServerBackend::Sqlite, "sqlite"},
                                            std::pair {ServerBackend::Postgres, "postgresql"}}) {
            // Months out of range, wrong lengths and separators, letters, a sign that a number
            // parser might accept, year zero, and percent-encoded characters after or instead of a
            // period.
            for (const char *period : {"2026-13", "2026-00", "2026-1", "26-01", "2026-01-01", "2026_01", "abcd-ef",
                                       "+202-01", "0000-01", "2026-01%00", "2026-01%20", "%2E%2E"})
                QTest::addRow("%s: %s", name, period) << backend << QString::fromLatin1(period);
        }
    }
    void malformedPeriodsNameNothing()
    {
        FETCH_SERVER(m_servers, server);
        QFETCH(QString, period);
        const QString manager = server.signInAs(u"manager"_qs);
        const JsonReply reply = closeMonth(server, manager, period);
        // Either status counts as a refusal. What matters is the next check, that no period was
        // recorded.
        QVERIFY2(reply.status == 404 || reply.status == 400, reply.raw.constData());
        QCOMPARE(server.api("GET", u"/accounting-periods"_qs, manager).body["total"], Json(0));
    }

    void hostileBodiesAndQueries_data() { addServerBackendRows(); }
    void hostileBodiesAndQueries()
    {
        FETCH_SERVER(m_servers, server);
        const QString manager = server.signInAs(u"manager"_qs);
        const QString lastMonth = monthText(serverToday().addMonths(-1));
        // Deeper than JSON may nest.
        const QByteArray deep = QByteArray(100, '[') + QByteArray(100, ']');
        // Sent raw because the body is given as bytes, so the version prefix and the headers are
        // written out here. The 100 nested arrays are well-formed JSON, which leaves their depth
        // as the reason for the 400.
        const JsonReply reply = server.requestRaw(
            "POST", u"/v1/accounting-periods/"_qs + lastMonth + u"/close"_qs, deep,
            {{"Authorization", "Bearer " + manager.toUtf8()},
             {"Content-Type", "application/json"},
             {"Idempotency-Key", ServerHarness::newUuid().toUtf8()}});
        QCOMPARE(reply.status, 400);
        QCOMPARE(server.api("GET", u"/accounting-periods"_qs, manager).body["total"], Json(0));
        for (const QString &path : {u"/cash-entries"_qs, u"/journal"_qs, u"/accounts"_qs, u"/accounting-periods"_qs}) {
            // An encoded control character in the search is refused outright, unlike the odd
            // numbers below.
            QCOMPARE(server.api("GET", path + u"?q=%01"_qs, manager).status, 400);
            // The limit does not fit in 32 bits and the offset is negative, yet the answer is
            // still 200. The total is 0 because nothing matches 5000 letters, not because of the
            // paging.
            const JsonReply huge = server.api("GET", path + u"?limit=99999999999&offset=-5&q="_qs + QString(u'x').repeated(5000),
                                              manager);
            QCOMPARE(huge.status, 200);
            QCOMPARE(huge.body["total"], Json(0));
        }
    }
};

QTEST_GUILESS_MAIN(FinanceRoutesTest)
#include "finance_routes_test.moc"
