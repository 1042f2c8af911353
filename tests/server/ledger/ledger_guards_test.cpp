/*
 * Sends the ledger routes requests they must refuse, then reads the loan again to see that nothing
 * was posted. All tests of one backend share a fixture built on first use: a loan with a single
 * payment, a second loan written off, an approved request that stays undisbursed, and another
 * institution. Several tests end by expecting exactly one payment on the first loan, so a request
 * wrongly accepted in one shows up in the next as well. The replay test does add a payment to that
 * loan; it has to stay last, as Qt Test runs the slots in the order they are declared.
 */
#include "ledger_fixture.h"

using namespace testing_support;

// Every ledger route against what it must refuse, on both databases:
// another institution's ids, a role that may not write, hostile bodies, and
// a replayed key that must post nothing again.
class LedgerGuardsTest : public QObject
{
    Q_OBJECT

private:
    ServerPool m_servers {ServerHarnessOptions {Json::parse(R"({"registrationsPerHour": 100000})"), true}};
    // Ids come from the replies of the setup calls and are empty when such a call was refused,
    // since textAt answers an empty string for a missing field.
    struct Fixture
    {
        LedgerWorld world;
        QString loanId;
        QString paymentId;
        // A loan of its own for the write-off, so that loanId stays open for payments.
        QString resolutionLoanId;
        QString resolutionId;
        Json approved; // a request still to disburse
        Institution other;
    };
    // One fixture per backend. Map entries do not move when another is added, so the references
    // handed out stay valid.
    std::map<ServerBackend, Fixture> m_fixtures;

    // Walks the real routes in a fixed order and stores the fixture only once it is complete;
    // later calls for the same backend return the stored one, with whatever the earlier tests left
    // in it.
    Fixture &fixture(ServerHarness &server)
    {
        auto found = m_fixtures.find(server.backend());
        if (found != m_fixtures.end())
            return found->second;
        Fixture f {openLedgerWorld(server), {}, {}, {}, {}, {}, {}};
        const QString manager = f.world.credit.token(u"manager"_qs);
        f.loanId = textAt(disburse(server, manager, approvedRequest(server, f.world, 1200000), f.world.accountId).body,
                          "id");
        // The one payment behind every later check that payments_count is 1; another payment added
        // here would break them all.
        f.paymentId = textAt(pay(server, manager, f.loanId, f.world.accountId, 50000).body, "id");
        // Made before the write-off, which blocks the client for new requests.
        f.approved = approvedRequest(server, f.world, 1200000);
        f.resolutionLoanId = textAt(
            disburse(server, manager, approvedRequest(server, f.world, 1200000), f.world.accountId).body, "id");
        // withReason adds the reason to the body given here, so the route receives both the type
        // and the reason.
        f.resolutionId = textAt(withReason(server, manager, u"/loans/"_qs + f.resolutionLoanId + u"/resolve"_qs,
                                           u"Incobrável"_qs, Json::parse(R"({"resolutionType": "write_off"})"))
                                    .body,
                                "id");
        f.other = server.registerInstitution(u"Outra Instituição"_qs);
        return m_fixtures.emplace(server.backend(), std::move(f)).first->second;
    }

    // The amount is taken as JSON, not as an integer, so that it is sent just as the caller gives
    // it.
    static Json paymentBody(const QString &loanId, const QString &accountId, const Json &amount)
    {
        Json body = Json::object();
        body["loanId"] = loanId.toStdString();
        body["accountId"] = accountId.toStdString();
        body["amountCents"] = amount;
        body["method"] = "cash";
        return body;
    }

private slots:
    void anotherInstitutionSeesNothing_data() { addServerBackendRows(); }
    void anotherInstitutionSeesNothing()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        const QString stranger = f.other.accessToken;
        // With an empty token the requests below would be refused for lack of a session and would
        // prove nothing about the separation of institutions.
        QVERIFY(!stranger.isEmpty());
        // The answer is 404, not 403, so a stranger cannot tell a loan of another institution from
        // one that does not exist.
        for (const QString &path :
             QStringList {u"/loans/"_qs + f.loanId + u"/360"_qs, u"/loans/"_qs + f.loanId + u"/installments"_qs,
                          u"/loans/"_qs + f.loanId + u"/resolutions"_qs})
            QCOMPARE(server.api("GET", path, stranger).status, 404);
        // Lists are not refused but narrowed to the caller's institution. The fixture has loans
        // and a payment by now, so an empty list here means they were filtered out.
        for (const QString &path :
             QStringList {u"/loans"_qs, u"/payments"_qs, u"/receipts"_qs, u"/payment-reversals"_qs}) {
            const JsonReply reply = server.api("GET", path, stranger);
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.body["data"].size(), std::size_t(0));
        }
        // The seed of the first world can read this row because both institutions live in the same
        // server database.
        const QString foreignAccount
            = textAt(f.world.credit.seed->rows(u"SELECT id FROM accounts WHERE organization_id = ?"_qs,
                                               {f.other.organizationId})[0],
                     "id");
        // Writes on the other institution's records, or with its account.
        JsonReply reply = server.api("POST", u"/payments"_qs, stranger,
                                     paymentBody(f.loanId, foreignAccount, Json(1000)), ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        // The account is the stranger's own, so only the loan is foreign. An id of another
        // institution gets the same message as a malformed one, although it is a proper UUID.
        QCOMPARE(reply.message(), u"loanId must be a UUID"_qs);
        // The reverse case: the manager's own loan with a foreign account, so the message must now
        // name the account.
        reply = server.api("POST", u"/payments"_qs, f.world.credit.token(u"manager"_qs),
                           paymentBody(f.loanId, foreignAccount, Json(1000)), ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), u"accountId must be a UUID"_qs);
        // A foreign id in the path gives 404; one in the body, as in the call after this, gives
        // 422.
        QCOMPARE(disburse(server, stranger, f.approved, foreignAccount).status, 404);
        QCOMPARE(disburse(server, f.world.credit.token(u"manager"_qs), f.approved, foreignAccount).status, 422);
        QCOMPARE(withReason(server, stranger, u"/payments/"_qs + f.paymentId + u"/reverse"_qs, u"Engano"_qs).status,
                 404);
        QCOMPARE(withReason(server, stranger, u"/loans/"_qs + f.loanId + u"/resolve"_qs, u"Incobrável"_qs,
                            Json::parse(R"({"resolutionType": "write_off"})"))
                     .status,
                 404);
        QCOMPARE(withReason(server, stranger,
                            u"/loans/"_qs + f.resolutionLoanId + u"/resolutions/"_qs + f.resolutionId + u"/reverse"_qs,
                            u"Voltou"_qs)
                     .status,
                 404);
        // Terms and account are filled in, with the account the stranger's own, which leaves the
        // loan in the path as the foreign part.
        Json topUp = Json::parse(R"({"extraCapitalCents": 1000, "term": 3, "graceDays": 0})");
        topUp["accountId"] = foreignAccount.toStdString();
        QCOMPARE(server.api("POST", u"/loans/"_qs + f.loanId + u"/topup"_qs, stranger, topUp, ServerHarness::newUuid())
                     .status,
                 404);
        // This route takes the loan id in the body, so the refusal is 422 where the loan routes
        // above answer 404.
        Json adjustment = Json::parse(R"({"reason": "Dificuldades", "previousSnapshot": {}, "newSnapshot": {}})");
        adjustment["loanId"] = f.loanId.toStdString();
        reply = server.api("POST", u"/loan-adjustments"_qs, stranger, adjustment, ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), u"loanId must be a UUID"_qs);
        // The loan is as it was.
        QCOMPARE(centsAt(loanOf(server, f.world.credit.token(u"manager"_qs), f.loanId), "payments_count"), qint64(1));
    }

    void rolesThatMayNotWrite_data() { addServerBackendRows(); }
    void rolesThatMayNotWrite()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        // The operator belongs to the institution and may record payments, as the replay test
        // does, so what is refused here is the action and not the person or the ids.
        const QString operatorToken = f.world.credit.token(u"operator"_qs);
        QCOMPARE(disburse(server, operatorToken, f.approved, f.world.accountId).status, 403);
        QCOMPARE(
            withReason(server, operatorToken, u"/payments/"_qs + f.paymentId + u"/reverse"_qs, u"Engano"_qs).status,
            403);
        QCOMPARE(withReason(server, operatorToken, u"/loans/"_qs + f.loanId + u"/resolve"_qs, u"Incobrável"_qs,
                            Json::parse(R"({"resolutionType": "write_off"})"))
                     .status,
                 403);
        QCOMPARE(withReason(server, operatorToken,
                            u"/loans/"_qs + f.resolutionLoanId + u"/resolutions/"_qs + f.resolutionId + u"/reverse"_qs,
                            u"Voltou"_qs)
                     .status,
                 403);
        // Sent with an account of the institution and the terms filled in, so that the role is
        // what the 403 speaks of.
        Json topUp = Json::parse(R"({"extraCapitalCents": 1000, "term": 3, "graceDays": 0})");
        topUp["accountId"] = f.world.accountId.toStdString();
        QCOMPARE(
            server.api("POST", u"/loans/"_qs + f.loanId + u"/topup"_qs, operatorToken, topUp, ServerHarness::newUuid())
                .status,
            403);
        // Every member reads.
        QCOMPARE(server.api("GET", u"/loans/"_qs + f.loanId + u"/360"_qs, operatorToken).status, 200);
        QCOMPARE(server.api("GET", u"/payments"_qs, operatorToken).status, 200);
    }

    // Crosses ten bad values with two databases, giving twenty rows. Each names one field to
    // spoil, and the message shows which check refused it.
    void hostilePayments_data()
    {
        QTest::addColumn<ServerBackend>("backend");
        QTest::addColumn<QString>("field");
        // JSON text rather than a value, so a row can choose the type too: 1000 in quotes is a
        // string, without them a number.
        QTest::addColumn<QString>("valueJson");
        QTest::addColumn<QString>("message");
        for (const ServerBackend backend : {ServerBackend::Sqlite, ServerBackend::Postgres}) {
            const QByteArray suffix = backend == ServerBackend::Sqlite ? " sqlite" : " postgresql";
            // Starts a row named after the case and the database, such as "zero sqlite", and fills
            // the backend column first; the caller streams the other three in column order.
            auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(QByteArray(QByteArray(name) + suffix).constData()) << backend;
            };
            row("zero") << u"amountCents"_qs << u"0"_qs << u"Indique um montante superior a zero."_qs;
            row("negative") << u"amountCents"_qs << u"-500"_qs << u"Indique um montante superior a zero."_qs;
            row("text amount") << u"amountCents"_qs << u"\"1000\""_qs << u"Indique um montante superior a zero."_qs;
            row("fraction") << u"amountCents"_qs << u"10.5"_qs << u"Indique um montante superior a zero."_qs;
            // The largest signed 64-bit number: still a readable integer, so it is refused for its
            // size. Only the start of the message is given, which is why the test compares
            // prefixes.
            row("huge") << u"amountCents"_qs << u"9223372036854775807"_qs << u"O montante excede"_qs;
            // The largest unsigned 64-bit number. It does not fit a signed one, where it would
            // turn into -1, and is refused as no valid amount.
            row("beyond 64 bits") << u"amountCents"_qs << u"18446744073709551615"_qs
                                  << u"Indique um montante superior a zero."_qs;
            row("unknown method") << u"method"_qs << u"\"bitcoin\""_qs << u"Indique o método de pagamento."_qs;
            row("path in id") << u"loanId"_qs << u"\"../../loans\""_qs << u"loanId must be a UUID"_qs;
            row("object id") << u"accountId"_qs << u"{\"id\": 1}"_qs << u"accountId must be a UUID"_qs;
            // 121 characters, one more than the limit.
            row("long reference") << u"externalReference"_qs << (u"\""_qs + QString(121, u'x') + u"\""_qs)
                                  << u"A referência externa tem no máximo 120 caracteres."_qs;
        }
    }

    void hostilePayments()
    {
        FETCH_SERVER(m_servers, server);
        QFETCH(QString, field);
        QFETCH(QString, valueJson);
        QFETCH(QString, message);
        Fixture &f = fixture(server);
        Json body = paymentBody(f.loanId, f.world.accountId, Json(1000));
        // Replaces one field of an otherwise valid payment, or adds it in the case of
        // externalReference, so no other field can cause the refusal.
        body[field.toStdString()] = Json::parse(valueJson.toStdString());
        const JsonReply reply
            = server.api("POST", u"/payments"_qs, f.world.credit.token(u"operator"_qs), body, ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QVERIFY2(reply.message().startsWith(message), qPrintable(reply.message()));
        // Checked after every row, so the row that let a payment through is the first to fail.
        QCOMPARE(centsAt(loanOf(server, f.world.credit.token(u"manager"_qs), f.loanId), "payments_count"), qint64(1));
    }

    void hostileBodiesElsewhere_data() { addServerBackendRows(); }
    void hostileBodiesElsewhere()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        const QString manager = f.world.credit.token(u"manager"_qs);
        QList<std::pair<QByteArray, QByteArray>> headers {{"Authorization", "Bearer " + manager.toUtf8()},
                                                          {"Content-Type", "application/json"}};
        // Deep nesting and control characters never reach a handler.
        for (const QString &path : QStringList {u"/v1/payments"_qs, u"/v1/loan-adjustments"_qs,
                                                u"/v1/loans/"_qs + f.loanId + u"/resolve"_qs}) {
            // Each path gets its own copy with a new key; a repeated key could bring back a stored
            // answer instead of a fresh refusal.
            auto keyed = headers;
            keyed.append({"Idempotency-Key", ServerHarness::newUuid().toUtf8()});
            // The brackets match, so this is well-formed JSON nested 5000 deep, and the 400 is
            // owed to the depth and not to a syntax error.
            const JsonReply reply
                = server.requestRaw("POST", path, QByteArray(5000, '[') + QByteArray(5000, ']'), keyed);
            QCOMPARE(reply.status, 400);
        }
        JsonReply reply
            = withReason(server, manager, u"/payments/"_qs + f.paymentId + u"/reverse"_qs, u"Engano\u0001"_qs);
        // The test accepts a refusal either while the body is read (400) or when the reason is
        // checked (422).
        QVERIFY(reply.status == 400 || reply.status == 422);
        // A reason of spaces alone counts as no reason.
        reply = withReason(server, manager, u"/payments/"_qs + f.paymentId + u"/reverse"_qs, u"  "_qs);
        QCOMPARE(reply.status, 422);
        reply = withReason(server, manager, u"/loans/"_qs + f.loanId + u"/resolve"_qs, u"Incobrável"_qs,
                           Json::parse(R"({"resolutionType": "forgive"})"));
        QCOMPARE(reply.status, 422);
        // About 10^17, well within a signed 64-bit integer, so the number can be read and must be
        // refused for its value.
        Json topUp = Json::parse(R"({"extraCapitalCents": 99999999999999999, "term": 3, "graceDays": 0})");
        topUp["accountId"] = f.world.accountId.toStdString();
        reply = server.api("POST", u"/loans/"_qs + f.loanId + u"/topup"_qs, manager, topUp, ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        // The snapshots are an array and a number, where the adjustment sent in the first test has
        // objects.
        Json adjustment = Json::parse(R"({"reason": "Dificuldades", "previousSnapshot": [], "newSnapshot": 7})");
        adjustment["loanId"] = f.loanId.toStdString();
        reply = server.api("POST", u"/loan-adjustments"_qs, manager, adjustment, ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        // Ids in paths are read strictly.
        QCOMPARE(server.api("GET", u"/loans/not-a-uuid/360"_qs, manager).status, 404);
        // Decodes to "1 OR 1=1". A lenient conversion would stop after the leading 1 and look up a
        // payment; a strict one finds no id at all.
        QCOMPARE(withReason(server, manager, u"/payments/1%20OR%201=1/reverse"_qs, u"Engano"_qs).status, 404);
        // A client id that is no UUID lists nothing.
        reply = server.api("GET", u"/loans?clientId=x'%20OR%20'1'='1"_qs, manager);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["data"].size(), std::size_t(0));
        QCOMPARE(centsAt(loanOf(server, manager, f.loanId), "payments_count"), qint64(1));
    }

    void aReplayedKeyPostsNothingAgain_data() { addServerBackendRows(); }
    void aReplayedKeyPostsNothingAgain()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        const QString operatorToken = f.world.credit.token(u"operator"_qs);
        const QString key = ServerHarness::newUuid();
        // Adds a second payment to the shared loan, so the count of 1 expected by the tests above
        // no longer holds from here on.
        const JsonReply first = pay(server, operatorToken, f.loanId, f.world.accountId, 1234, key);
        QCOMPARE(first.status, 201);
        // The three counts cover the whole database and not just this organisation, so nothing
        // else may write between the two snapshots. The loan's balance is added because it could
        // change without a new row.
        const Json before = f.world.credit.seed->rows(
            u"SELECT (SELECT COUNT(*) FROM cash_entries) AS cash, (SELECT COUNT(*) FROM journal_entries) AS journal, "
            "(SELECT COUNT(*) FROM payments) AS payments, (SELECT balance_cents FROM loans WHERE id = ?) AS balance"_qs,
            {f.loanId});
        const JsonReply again = pay(server, operatorToken, f.loanId, f.world.accountId, 1234, key);
        QCOMPARE(again.status, 201);
        // The status is 201 both times, so this header and the equal payment id are what tell a
        // replay from a second payment.
        QCOMPARE(again.header("Idempotent-Replayed"), QByteArray("true"));
        QCOMPARE(textAt(again.body, "id"), textAt(first.body, "id"));
        const Json after = f.world.credit.seed->rows(
            u"SELECT (SELECT COUNT(*) FROM cash_entries) AS cash, (SELECT COUNT(*) FROM journal_entries) AS journal, "
            "(SELECT COUNT(*) FROM payments) AS payments, (SELECT balance_cents FROM loans WHERE id = ?) AS balance"_qs,
            {f.loanId});
        QCOMPARE(after, before);
        // A refused disbursement replays its refusal and leaves the request approved.
        const QString disburseKey = ServerHarness::newUuid();
        Json body = Json::object();
        // A well-formed UUID that belongs to no account, so the refusal concerns the account and
        // not the shape of the id.
        body["accountId"] = ServerHarness::newUuid().toStdString();
        const QString path = u"/requests/"_qs + textAt(f.approved, "id") + u"/disburse"_qs;
        QCOMPARE(server.api("POST", path, f.world.credit.token(u"manager"_qs), body, disburseKey).status, 422);
        QCOMPARE(server.api("POST", path, f.world.credit.token(u"manager"_qs), body, disburseKey).status, 422);
        // Goes through every journal entry, account and payment of the organisation, so it also
        // covers the write-off and the loans made by the fixture. A failed check inside returns
        // only from the helper, which does no harm as the last statement.
        checkBooks(f.world);
    }
};

QTEST_MAIN(LedgerGuardsTest)
#include "ledger_guards_test.moc"
