/*
 * Queries the search route on SQLite and PostgreSQL servers and compares the hits with records the
 * class made itself. The first test to reach a backend has records create a business, an approved
 * request and a contract there, and later tests on that backend reuse them. search builds the
 * query string from text the caller has already percent-encoded, and found reduces the reply to
 * "path:id" strings for comparison. The tests also change the operator's stored routes and sign up
 * a second institution, to show which callers get which hits.
 */
#include "../../ledger/ledger_fixture.h"

using namespace testing_support;

// GET /search on both databases: clients, businesses, requests and
// contracts found by name, code, document, phone or id regardless of case
// and accents; each kind only for a caller whose routes open its list;
// hostile text bound as it is, never as a pattern or as SQL.
class SearchTest : public QObject
{
    Q_OBJECT

private:
    struct Records
    {
        QString clientId;
        QString businessId;
        QString requestCode;
        QString loanId;
        QString loanCode;
    };

    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};
    LedgerWorlds m_worlds;
    // Kept per backend because ids and codes are made by each server and differ between the two
    // databases.
    std::map<ServerBackend, Records> m_records;

    // Creates the records on the first call for a backend and returns the stored ones afterwards.
    // The reference stays valid when the other backend is added, since std::map does not move its
    // elements.
    Records &records(ServerHarness &server)
    {
        auto found = m_records.find(server.backend());
        if (found != m_records.end())
            return found->second;
        LedgerWorld &world = m_worlds.of(server);
        const QString manager = world.credit.token(u"manager"_qs);
        Records made;
        made.clientId = world.credit.clientId;
        Json business = Json::object();
        business["legalName"] = "Óleos Ângela Lda";
        business["tradingName"] = "Ângela";
        business["registrationNumber"] = "NUEL-77";
        business["taxNumber"] = "400765432";
        business["phone"] = "+258 82 555 0101";
        business["address"] = "Maputo";
        business["activity"] = "Comércio";
        business["representative"] = "Ângela Macuácua";
        made.businessId = textOf(server.api("POST", u"/businesses"_qs, manager, business, ServerHarness::newUuid())
                                     .body["id"]);
        // The amount is in hundredths: 1000000 is shown as "10.000,00 MT" in
        // resultsReadAsTheDialogShowsThem.
        const Json request = approvedRequest(server, world, 1000000);
        made.requestCode = textOf(request["code"]);
        // A contract exists only once the approved request is disbursed, so this has to follow the
        // line that makes the request.
        const JsonReply loan = disburse(server, manager, request, world.accountId);
        made.loanId = textAt(loan.body, "id");
        made.loanCode = textAt(loan.body, "code");
        // QVERIFY returns without a value and cannot be used in a function that returns a
        // reference, so a failed set-up is reported as a warning with the server's raw reply to
        // the disbursement.
        if (made.businessId.isEmpty() || made.requestCode.isEmpty() || made.loanId.isEmpty())
            qWarning("search records not made: %s", loan.raw.constData());
        return m_records.emplace(server.backend(), made).first->second;
    }

    // Puts scope and q into the URL unchanged. Callers must encode anything special themselves,
    // with "+" for a space, and this is what lets the tests send broken or hostile encodings.
    static JsonReply search(ServerHarness &server, const QString &token, const QString &scope, const QString &q,
                            const QString &limit = u"12"_qs)
    {
        return server.api("GET", u"/search?limit="_qs + limit + u"&scope="_qs + scope + u"&q="_qs + q, token);
    }

    // "path:id" of each result.
    static QStringList found(const JsonReply &reply)
    {
        QStringList hits;
        for (const Json &item : reply.body["data"])
            hits << textOf(item["path"]) + u':' + textOf(item["id"]);
        return hits;
    }

private slots:
    void findsRegardlessOfCaseAndAccents_data()
    {
        QTest::addColumn<ServerBackend>("backend");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("q");
        QTest::addColumn<QString>("expected");   // "client", "business", "request", "contract"
        for (const auto &[backend, label] : {std::pair{ServerBackend::Sqlite, "sqlite"},
                                             std::pair{ServerBackend::Postgres, "postgresql"}}) {
            QTest::addRow("%s: name without accents", label) << backend << u"clients"_qs << u"amelia"_qs << u"client"_qs;
            // Decodes to "AMÉLIA COSSA", so the accented capital has to be folded too, not only
            // the ASCII letters.
            QTest::addRow("%s: name in capitals", label) << backend << u"clients"_qs << u"AM%C3%89LIA+COSSA"_qs
                                                         << u"client"_qs;
            QTest::addRow("%s: phone as typed", label) << backend << u"clients"_qs << u"84+123+4567"_qs << u"client"_qs;
            QTest::addRow("%s: business name", label) << backend << u"clients"_qs << u"oleos+angela"_qs
                                                      << u"business"_qs;
            QTest::addRow("%s: business tax number", label) << backend << u"clients"_qs << u"400765432"_qs
                                                            << u"business"_qs;
            // Decodes to "ámelia", with the accent on a different letter than in "Amélia". It
            // matches only if accents are dropped from the search text as well as from the stored
            // name.
            QTest::addRow("%s: request by client", label) << backend << u"requests"_qs << u"%C3%A1melia"_qs
                                                          << u"request"_qs;
            QTest::addRow("%s: contract by client", label) << backend << u"contracts"_qs << u"COSSA"_qs
                                                           << u"contract"_qs;
        }
    }
    void findsRegardlessOfCaseAndAccents()
    {
        QFETCH(QString, scope);
        QFETCH(QString, q);
        QFETCH(QString, expected);
        FETCH_SERVER(m_servers, server);
        const Records &made = records(server);
        const JsonReply reply = search(server, m_worlds.of(server).credit.token(u"manager"_qs), scope, q);
        QCOMPARE(reply.status, 200);
        const QStringList hits = found(reply);
        // Has no entry for "request", for which at would throw, so those rows take the branch
        // below. They check that there is a hit and that each one is a request, not which request
        // it is.
        const std::map<QString, QString> wanted{
            {u"client"_qs, u"clients:"_qs + made.clientId},
            {u"business"_qs, u"businesses:"_qs + made.businessId},
            {u"contract"_qs, u"contracts:"_qs + made.loanId},
        };
        if (expected == u"request") {
            QVERIFY2(!hits.isEmpty(), reply.raw.constData());
            for (const Json &item : reply.body["data"])
                QCOMPARE(item["path"], Json("requests"));
        } else {
            QVERIFY2(hits.contains(wanted.at(expected)), reply.raw.constData());
        }
    }

    void resultsReadAsTheDialogShowsThem_data() { addServerBackendRows(); }
    void resultsReadAsTheDialogShowsThem()
    {
        FETCH_SERVER(m_servers, server);
        const Records &made = records(server);
        const QString token = m_worlds.of(server).credit.token(u"manager"_qs);

        JsonReply reply = search(server, token, u"clients"_qs, made.clientId);   // the dialog's id look-up
        QCOMPARE(found(reply), QStringList{u"clients:"_qs + made.clientId});
        const Json client = reply.body["data"][0];
        // Exactly path, id, title and subtitle. Any further field in a result fails here.
        QCOMPARE(client.size(), std::size_t(4));
        QCOMPARE(client["title"], Json("Amélia Cossa"));
        QVERIFY2(textOf(client["subtitle"]).contains(u" · 1101"_qs), client.dump().c_str());

        // Codes match regardless of case as well, and the full code finds this one request only.
        reply = search(server, token, u"requests"_qs, made.requestCode.toLower());
        QCOMPARE(reply.body["data"].size(), std::size_t(1));
        QCOMPARE(reply.body["data"][0]["title"], Json(QString(made.requestCode + u" · Amélia Cossa"_qs).toStdString()));
        QCOMPARE(reply.body["data"][0]["subtitle"], Json("Crédito Fixo · 10.000,00 MT"));

        reply = search(server, token, u"contracts"_qs, made.loanCode);
        QCOMPARE(found(reply), QStringList{u"contracts:"_qs + made.loanId});
        QCOMPARE(reply.body["data"][0]["title"], Json(QString(made.loanCode + u" · Amélia Cossa"_qs).toStdString()));
        // Only the start is compared, so the amount of the balance is left open.
        QVERIFY2(textOf(reply.body["data"][0]["subtitle"]).startsWith(u"Activo · Saldo "_qs),
                 reply.raw.constData());
        // The request's code finds its contract too.
        QCOMPARE(found(search(server, token, u"contracts"_qs, made.requestCode)),
                 QStringList{u"contracts:"_qs + made.loanId});
    }

    // Only what the caller's routes open: the operator's default set has no
    // "contracts"; a stored scope narrows or widens the others.
    void resultsFollowTheRoutesInForce_data() { addServerBackendRows(); }
    void resultsFollowTheRoutesInForce()
    {
        FETCH_SERVER(m_servers, server);
        const Records &made = records(server);
        LedgerWorld &world = m_worlds.of(server);
        const QString operatorToken = world.credit.token(u"operator"_qs);
        QCOMPARE(found(search(server, operatorToken, u"contracts"_qs, made.loanCode)), QStringList());
        // A list the caller may not open gives an empty result with 200, not a 403.
        QCOMPARE(search(server, operatorToken, u"contracts"_qs, made.loanCode).status, 200);
        QVERIFY(found(search(server, operatorToken, u"clients"_qs, u"amelia"_qs)).contains(u"clients:"_qs + made.clientId));
        QCOMPARE(found(search(server, operatorToken, u"requests"_qs, made.requestCode)).size(), 1);

        // Replaces the operator's stored scope and signs in again. Deleting first lets it be
        // called repeatedly, and with nullptr no row is inserted, which puts the default routes
        // back in force.
        const auto scopeOperator = [&](const char *routesJson) {
            onServerDatabase(server, [&](server::Transaction &tx) {
                tx.exec(u"DELETE FROM role_scopes WHERE organization_id = ? AND role = 'operator'"_qs,
                        {world.credit.organizationId});
                if (routesJson)
                    tx.exec(u"INSERT INTO role_scopes (organization_id, role, routes, updated_at) "
                            "VALUES (?, 'operator', ?, '2026-01-01T00:00:00.000Z')"_qs,
                            {world.credit.organizationId, QString::fromUtf8(routesJson)});
            });
            return server.signInAs(u"operator"_qs);   // a new session reads the scope afresh
        };
        // Written straight to the table because the API adds the kept keys to whatever a manager
        // sends, "requests" among them for an operator. Only this way can a scope without it be
        // tested.
        QString token = scopeOperator(R"(["businesses", "contracts", "dashboard"])");
        // The "clients" scope covers two kinds, each with its own route. Without "clients" among
        // the routes the client is left out, and the business is the single hit.
        QCOMPARE(found(search(server, token, u"clients"_qs, u"a"_qs)), QStringList{u"businesses:"_qs + made.businessId});
        QCOMPARE(found(search(server, token, u"contracts"_qs, made.loanCode)), QStringList{u"contracts:"_qs + made.loanId});
        QCOMPARE(found(search(server, token, u"requests"_qs, made.requestCode)), QStringList());
        // Removes the stored row so that other tests on this server find the operator with its
        // defaults. The token is not needed.
        scopeOperator(nullptr);
    }

    void hostileInputIsBoundAsText_data() { addServerBackendRows(); }
    void hostileInputIsBoundAsText()
    {
        FETCH_SERVER(m_servers, server);
        const Records &made = records(server);
        const QString token = m_worlds.of(server).credit.token(u"manager"_qs);

        // The scope must match exactly: empty, unknown and capital forms are refused. "clients%00"
        // decodes to the word followed by a NUL, which a comparison that stops at the NUL would
        // accept.
        for (const QString &scope : {QString(), u"areas"_qs, u"loans"_qs, u"CLIENTS"_qs, u"clients%00"_qs}) {
            const JsonReply reply = server.api("GET", u"/search?limit=12&scope="_qs + scope + u"&q=a"_qs, token);
            QCOMPARE(reply.status, 400);
        }
        // No scope parameter at all is answered like an empty one.
        QCOMPARE(server.api("GET", u"/search?q=amelia"_qs, token).status, 400);
        QCOMPARE(search(server, token, u"clients"_qs, u"ame%01lia"_qs).status, 400);
        QCOMPARE(search(server, token, u"clients"_qs, u"%E2%80"_qs).status, 400);   // broken UTF-8

        // Nothing to look for finds nothing, not everything.
        for (const QString &q : {QString(), u"+++"_qs, u"%25"_qs, u"_"_qs, u"%25%25"_qs, u"%5C"_qs,
                                 u"%27%3B+DROP+TABLE+clients%3B+--"_qs, u"x%27+OR+%271%27%3D%271"_qs}) {
            const JsonReply reply = search(server, token, u"clients"_qs, q);
            QCOMPARE(reply.status, 200);
            QCOMPARE(found(reply), QStringList());
        }
        // Shows that the clients table is still there after the DROP TABLE text, and that the
        // empty results above did not come from a search that finds nothing at all.
        QVERIFY(found(search(server, token, u"clients"_qs, u"amelia"_qs)).contains(u"clients:"_qs + made.clientId));

        // Limits: the dialog's 12 by default, never more than 50.
        const QString client = u"clients:"_qs + made.clientId;
        // Text, a negative number, zero and a number too large for 64 bits are not errors: each
        // still gives 200 with at least one hit and at most 50.
        for (const QString &limit : {u"abc"_qs, u"-5"_qs, u"0"_qs, u"99999999999999999999999"_qs, u"1"_qs}) {
            const JsonReply reply = search(server, token, u"clients"_qs, u"a"_qs, limit);
            QCOMPARE(reply.status, 200);
            QVERIFY(!reply.body["data"].empty());
            QVERIFY(reply.body["data"].size() <= 50);
        }
        // Both the client and the business contain an "a", so a limit of 1 applies to the two
        // kinds together and not to each.
        QCOMPARE(search(server, token, u"clients"_qs, u"a"_qs, u"1"_qs).body["data"].size(), std::size_t(1));

        // Another institution finds none of these, not even by id or code.
        const Institution other = server.registerInstitution();
        // The other institution's manager gets an empty 200, the same as for a text that matches
        // nothing, so the reply does not tell that the record exists elsewhere.
        for (const auto &[scope, q] : {std::pair{u"clients"_qs, made.clientId}, std::pair{u"clients"_qs, u"amelia"_qs},
                                       std::pair{u"requests"_qs, made.requestCode},
                                       std::pair{u"contracts"_qs, made.loanCode}}) {
            const JsonReply reply = search(server, other.accessToken, scope, q);
            QCOMPARE(reply.status, 200);
            QCOMPARE(found(reply), QStringList());
        }
        // An empty token stands for a caller who is not signed in. The query itself is valid, so
        // the 401 is due to the token alone.
        QCOMPARE(server.api("GET", u"/search?limit=12&scope=clients&q=amelia"_qs, QString()).status, 401);
    }
};

QTEST_GUILESS_MAIN(SearchTest)
#include "search_test.moc"
