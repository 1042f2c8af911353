/*
 * Drives the role scope and role list routes over HTTP against a server on SQLite and one on
 * PostgreSQL, both taken from a pool that the whole class shares. The _data slots give each row
 * its backend, and FETCH_SERVER turns that into the server the test talks to. Tests sign in by
 * role, write scopes through save and reset, then read them back through the API or count audit
 * entries in the database. Because the servers are shared, several tests rely on the home
 * institution having no stored scope when they start, so a test that stores one there has to reset
 * it.
 */
#include "support/server_database.h"
#include "support/server_pool.h"

#include <QtTest>

using namespace testing_support;

// Role scopes and roles on both databases: managers read the three
// configurable roles, everyone else their own; managers store and reset a
// role's routes (known keys only, the home screen, requests, documents and
// unconfirmed writes always kept, one audit entry per change); the roles
// list counts the default sets and says which are customised.
class RoleScopesTest : public QObject
{
    Q_OBJECT

private:
    // The high registration limit keeps registerInstitution from being refused when the tests sign
    // up further institutions on the same server.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};

    // An entry that is not a string becomes a null QString instead of making get throw, so a
    // malformed reply shows up as a failed list comparison with the other positions intact.
    static QStringList texts(const Json &list)
    {
        QStringList values;
        for (const Json &value : list)
            values << (value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString());
        return values;
    }

    // Sets the list under its key as it is, so an empty array is sent as {"routes": []}, which is
    // a valid scope and not the same as leaving "routes" out.
    static Json routesBody(const Json &routes)
    {
        Json body = Json::object();
        body["routes"] = routes;
        return body;
    }

    // A fresh uuid goes with each write, so two saves with the same body still count as two
    // separate requests. The write without one, in onlyManagersWriteAndOnlyTheirOwnInstitution, is
    // answered with 400.
    static JsonReply save(ServerHarness &server, const QString &token, const QString &role, const Json &body)
    {
        return server.api("PUT", u"/role-scopes/"_qs + role, token, body, ServerHarness::newUuid());
    }

    static JsonReply reset(ServerHarness &server, const QString &token, const QString &role)
    {
        return server.api("DELETE", u"/role-scopes/"_qs + role, token, Json::object(), ServerHarness::newUuid());
    }

    // Counts over the whole log, with no filter by institution or role. Callers therefore take the
    // number before they start and compare differences, never the absolute count.
    static qint64 scopeAudits(ServerHarness &server)
    {
        return onServerDatabase(server, [](server::Transaction &tx) {
            return tx.one(u"SELECT COUNT(*) FROM audit_log WHERE action = 'role.permissions.changed'"_qs)->whole(0);
        });
    }

    // The 17 default routes in the order the server returns them. The comparisons are by position,
    // and theRolesListCountsTheDefaultSets expects the same 17 as a count, so a change to the
    // defaults has to be made in both places.
    static const QStringList &operatorDefaults()
    {
        static const QStringList routes{
            u"dashboard"_qs, u"simulator"_qs, u"finance-overdue"_qs, u"finance-upcoming"_qs, u"clients"_qs,
            u"businesses"_qs, u"co-signers"_qs, u"requests"_qs, u"financing"_qs, u"documents"_qs, u"pending"_qs,
            u"home:overdue"_qs, u"home:due-soon"_qs, u"home:clients"_qs, u"home:pending-requests"_qs,
            u"home:quick-actions"_qs, u"home:requests-chart"_qs};
        return routes;
    }

private slots:
    void eachRoleReadsWhatItMay_data() { addServerBackendRows(); }
    void eachRoleReadsWhatItMay()
    {
        FETCH_SERVER(m_servers, server);
        JsonReply reply = server.api("GET", u"/role-scopes"_qs, server.signInAs(u"manager"_qs));
        QCOMPARE(reply.status, 200);
        // Refers into reply.body, so it may be used only until reply is assigned again in the loop
        // over the roles further down.
        const Json &entries = reply.body["data"];
        QCOMPARE(entries.size(), std::size_t(3));
        // This order is relied on elsewhere in the class: data[0] is read as the operator's entry
        // whenever a manager lists the scopes.
        QCOMPARE(entries[0]["role"], Json("operator"));
        QCOMPARE(entries[1]["role"], Json("analyst"));
        QCOMPARE(entries[2]["role"], Json("guarantor"));
        QCOMPARE(texts(entries[0]["routes"]), operatorDefaults());
        QCOMPARE(entries[1]["routes"].size(), std::size_t(19));
        QCOMPARE(texts(entries[2]["routes"]),
                 (QStringList{u"dashboard"_qs, u"simulator"_qs, u"finance-overdue"_qs, u"finance-upcoming"_qs,
                              u"client-guarantors"_qs, u"documents"_qs, u"pending"_qs, u"home:overdue"_qs,
                              u"home:due-soon"_qs, u"home:quick-actions"_qs}));
        for (const Json &entry : entries) {
            QCOMPARE(entry["custom"], Json(false));
            const QStringList grantable = texts(entry["grantable"]);
            // The same 45 keys for each of the three roles, with the first and last pinned to
            // catch a change of order. "requests" is not among them even for the operator, whose
            // default set has it.
            QCOMPARE(grantable.size(), 45);
            QCOMPARE(grantable.first(), u"home:disbursed"_qs);
            QCOMPARE(grantable.last(), u"products"_qs);
            QVERIFY(!grantable.contains(u"requests"_qs) && !grantable.contains(u"credit-authorization"_qs));
        }

        for (const QString &role : {u"analyst"_qs, u"operator"_qs}) {
            reply = server.api("GET", u"/role-scopes"_qs, server.signInAs(role));
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.body["data"].size(), std::size_t(1));
            QCOMPARE(reply.body["data"][0]["role"], Json(role.toStdString()));
        }
    }

    void managersStoreAndResetAScope_data() { addServerBackendRows(); }
    void managersStoreAndResetAScope()
    {
        FETCH_SERVER(m_servers, server);
        const QString manager = server.signInAs(u"manager"_qs);
        const qint64 auditsBefore = scopeAudits(server);

        // Five keys go in with "clients" twice, so four remain. Of the operator's kept keys
        // "pending" was sent and holds its place, while "dashboard", "requests" and "documents"
        // are added behind in the order of the default set, which makes seven.
        JsonReply reply = save(server, manager, u"operator"_qs,
                               routesBody(Json::parse(R"(["clients", "home:ageing", "clients", "products", "pending"])")));
        QCOMPARE(reply.status, 200);
        // Sent order, once each; then the kept keys the role's defaults have.
        const QStringList stored{u"clients"_qs, u"home:ageing"_qs, u"products"_qs, u"pending"_qs,
                                 u"dashboard"_qs, u"requests"_qs, u"documents"_qs};
        QCOMPARE(texts(reply.body["routes"]), stored);
        QCOMPARE(reply.body["custom"], Json(true));
        QCOMPARE(scopeAudits(server), auditsBefore + 1);

        // The operator reads the scope in force, and holds its routes at once:
        // "products" now lets the operator write products.
        const QString operatorToken = server.signInAs(u"operator"_qs);
        reply = server.api("GET", u"/role-scopes"_qs, operatorToken);
        QCOMPARE(texts(reply.body["data"][0]["routes"]), stored);
        Json creditType = Json::object();
        creditType["name"] = "Tipo do operador";
        // Eight characters of a new uuid keep the code from clashing with a credit type made by an
        // earlier run on the same database.
        creditType["code"] = QString(u"tipo-"_qs + ServerHarness::newUuid().left(8)).toStdString();
        QCOMPARE(server.api("POST", u"/credit-types"_qs, operatorToken, creditType, ServerHarness::newUuid()).status,
                 201);

        // A guarantor's kept keys are its own: no "requests".
        reply = save(server, manager, u"guarantor"_qs, routesBody(Json::array()));
        QCOMPARE(texts(reply.body["routes"]), (QStringList{u"dashboard"_qs, u"documents"_qs, u"pending"_qs}));
        // A key of the role's default set is accepted although not grantable.
        reply = save(server, manager, u"analyst"_qs, routesBody(Json::parse(R"(["requests", "audit"])")));
        QCOMPARE(reply.status, 200);

        reply = server.api("GET", u"/roles"_qs, manager);
        QCOMPARE(reply.status, 200);
        QStringList customised;
        // Goes through the list in the order of the reply, so the comparison below also shows that
        // the manager is not marked as customised and that the other three keep their places.
        for (const Json &role : reply.body["data"]) {
            if (role["custom"].get<bool>())
                customised << QString::fromStdString(role["code"].get<std::string>());
        }
        QCOMPARE(customised, (QStringList{u"operator"_qs, u"analyst"_qs, u"guarantor"_qs}));

        // Besides testing the reset, this puts the home institution back on its defaults, which
        // the later tests expect.
        for (const QString &role : {u"operator"_qs, u"analyst"_qs, u"guarantor"_qs}) {
            reply = reset(server, manager, role);
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.body["custom"], Json(false));
        }
        // The reply is still that of the last reset, the guarantor's, whose default set has ten
        // routes.
        QCOMPARE(texts(reply.body["routes"]).size(), 10);
        // Three saves and three resets since auditsBefore: 3 + 3 = 6.
        QCOMPARE(scopeAudits(server), auditsBefore + 6);
        // Nothing stored: nothing to reset, nothing audited.
        QCOMPARE(reset(server, manager, u"operator"_qs).status, 200);
        QCOMPARE(scopeAudits(server), auditsBefore + 6);
        reply = server.api("GET", u"/role-scopes"_qs, server.signInAs(u"operator"_qs));
        QCOMPARE(texts(reply.body["data"][0]["routes"]), operatorDefaults());
        // The same body was answered with 201 while "products" was stored. The operator's defaults
        // lack that key, so the new session gets 403.
        QCOMPARE(server.api("POST", u"/credit-types"_qs, server.signInAs(u"operator"_qs), creditType,
                            ServerHarness::newUuid()).status,
                 403);
    }

    // Builds its own backend column instead of calling addServerBackendRows, because each of the
    // eleven cases has to be crossed with both databases, giving 22 rows.
    void refusesWhatNoScopeMayHold_data()
    {
        QTest::addColumn<ServerBackend>("backend");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString noScope = u"Este perfil não tem escopo configurável."_qs;
        for (const auto &[backend, label] : {std::pair{ServerBackend::Sqlite, "sqlite"},
                                             std::pair{ServerBackend::Postgres, "postgresql"}}) {
            // Starts a row with the backend already in its first column and returns it, so each
            // line below streams only the remaining four values. The order must match the
            // addColumn calls.
            const auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s: %s", label, name) << backend; };
            row("manager") << u"manager"_qs << QByteArray(R"({"routes": []})") << 422 << noScope;
            row("none") << u"none"_qs << QByteArray(R"({"routes": []})") << 422 << noScope;
            row("capitals") << u"ANALYST"_qs << QByteArray(R"({"routes": []})") << 422 << noScope;
            row("a manager's screen") << u"operator"_qs << QByteArray(R"({"routes": ["clients", "admin-users"]})")
                                      << 422 << u"Menu não permitido para este perfil: admin-users."_qs;
            row("requests for a guarantor") << u"guarantor"_qs << QByteArray(R"({"routes": ["requests"]})") << 422
                                            << u"Menu não permitido para este perfil: requests."_qs;
            row("unknown key") << u"analyst"_qs << QByteArray(R"({"routes": ["home:everything"]})") << 422
                               << u"Menu não permitido para este perfil: home:everything."_qs;
            row("routes not a list") << u"operator"_qs << QByteArray(R"({"routes": "clients"})") << 422
                                     << u"Indique a lista de menus do perfil."_qs;
            row("no routes") << u"operator"_qs << QByteArray("{}") << 422 << u"Indique a lista de menus do perfil."_qs;
            row("a number") << u"operator"_qs << QByteArray(R"({"routes": [1]})") << 422
                            << u"Indique cada menu pelo seu nome."_qs;
            // In a raw string the backslash stays, so the server receives the JSON escape and
            // meets the control character only after parsing. The empty message means that the
            // text of the reply is not compared.
            row("control character") << u"operator"_qs << QByteArray(R"({"routes": ["clients\u0001"]})") << 422
                                     << QString();
            // Eighty nested lists inside the object. The answer is 400 and not the 422 of the rows
            // above, which are about what the scope contains.
            row("deep JSON") << u"operator"_qs
                             << QByteArray(R"({"routes": )") + QByteArray(80, '[') + QByteArray(80, ']') + '}'
                             << 400 << QString();
        }
    }
    void refusesWhatNoScopeMayHold()
    {
        QFETCH(QString, role);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        FETCH_SERVER(m_servers, server);
        const QString manager = server.signInAs(u"manager"_qs);
        // Sends the bytes exactly as the row has them, which a Json value could not do for every
        // body. The "/v1" prefix and the headers, which the api calls do without, have to be
        // written out here.
        const JsonReply reply = server.requestRaw(
            "PUT", u"/v1/role-scopes/"_qs + role, body,
            {{"Authorization", "Bearer " + manager.toUtf8()}, {"Content-Type", "application/json"},
             {"Idempotency-Key", ServerHarness::newUuid().toUtf8()}});
        QCOMPARE(reply.status, status);
        if (!message.isEmpty())
            QCOMPARE(reply.message(), message);
        // A refused write must leave nothing behind, so none of the three roles may have become
        // customised.
        const JsonReply after = server.api("GET", u"/role-scopes"_qs, manager);
        for (const Json &entry : after.body["data"])
            QCOMPARE(entry["custom"], Json(false));
    }

    void onlyManagersWriteAndOnlyTheirOwnInstitution_data() { addServerBackendRows(); }
    void onlyManagersWriteAndOnlyTheirOwnInstitution()
    {
        FETCH_SERVER(m_servers, server);
        const Json body = routesBody(Json::parse(R"(["clients"])"));
        for (const QString &role : {u"analyst"_qs, u"operator"_qs}) {
            const QString token = server.signInAs(role);
            // Sent with a fresh uuid like a valid write, so the 403 comes from the role and not
            // from a missing key. The operator is refused even for its own scope.
            QCOMPARE(save(server, token, u"operator"_qs, body).status, 403);
            QCOMPARE(reset(server, token, u"analyst"_qs).status, 403);
        }
        // The manager's valid body without the uuid that save adds: being allowed to write does
        // not lift the need for it.
        QCOMPARE(server.api("PUT", u"/role-scopes/operator"_qs, server.signInAs(u"manager"_qs), body).status, 400);

        // Another institution's manager changes that institution only.
        const Institution other = server.registerInstitution();
        QCOMPARE(save(server, other.accessToken, u"operator"_qs, body).status, 200);
        JsonReply reply = server.api("GET", u"/role-scopes"_qs, other.accessToken);
        QCOMPARE(reply.body["data"][0]["custom"], Json(true));
        reply = server.api("GET", u"/role-scopes"_qs, server.signInAs(u"manager"_qs));
        QCOMPARE(reply.body["data"][0]["custom"], Json(false));
        // Searches by the displayed name "Operador", which the code "operator" does not contain,
        // and checks that the role list agrees with the scope list on "custom".
        QCOMPARE(server.api("GET", u"/roles?q=operador"_qs, other.accessToken).body["data"][0]["custom"], Json(true));
    }

    void theRolesListCountsTheDefaultSets_data() { addServerBackendRows(); }
    void theRolesListCountsTheDefaultSets()
    {
        FETCH_SERVER(m_servers, server);
        JsonReply reply = server.api("GET", u"/roles?limit=50&offset=0&q="_qs, server.signInAs(u"operator"_qs));
        QCOMPARE(reply.status, 200);
        // Four and not three: the manager is listed as a role although it has no configurable
        // scope. An operator may read this list as well.
        QCOMPARE(reply.body["total"], Json(4));
        QStringList rows;
        for (const Json &role : reply.body["data"]) {
            // One line per role, such as "operator/Operador/17", so a single comparison covers
            // code, name, number of default routes and order.
            rows << QString::fromStdString(role["code"].get<std::string>()) + u'/'
                    + QString::fromStdString(role["name"].get<std::string>()) + u'/'
                    + QString::number(role["default_routes"].get<int>());
            QCOMPARE(role["id"], role["code"]);
            QVERIFY(role["custom"].is_boolean());
        }
        QCOMPARE(rows, (QStringList{u"manager/Gestor/67"_qs, u"operator/Operador/17"_qs, u"analyst/Avalista/19"_qs,
                                    u"guarantor/Fiador/10"_qs}));
        // Matches the name "Avalista" written in small letters; the code of that role is
        // "analyst".
        reply = server.api("GET", u"/roles?q=avalista"_qs, server.signInAs(u"analyst"_qs));
        QCOMPARE(reply.body["data"].size(), std::size_t(1));
        QCOMPARE(reply.body["data"][0]["code"], Json("analyst"));
    }
};

QTEST_GUILESS_MAIN(RoleScopesTest)
#include "role_scopes_test.moc"
