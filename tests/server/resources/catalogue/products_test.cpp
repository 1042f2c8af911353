/*
 * Exercises the product endpoints by varying one valid form body: a test changes a few keys, sends
 * the result and checks both the reply and what is stored afterwards. The main test carries a
 * single product from version 1 to 4, so its steps depend on their order. The refusal table shares
 * one prepared institution per backend and relies on refused writes leaving it untouched. Other
 * tests cover roles and scopes, idempotent resends and hostile bodies, with direct database access
 * where the API gives no view or no way to set things up.
 */
#include "support/server_database.h"
#include "support/server_pool.h"

#include <QtTest>
#include <map>

using namespace testing_support;

// The credit products over HTTPS on both databases: the record as the
// client reads it, the product form's and the toggle's writes, every refusal
// of a product body (on create and on edit), versions, other institutions'
// ids, who may write, and input meant to break the server.
class ProductsTest : public QObject
{
    Q_OBJECT

private:
    // The limit on registrations is set high because most tests here register one or more
    // institutions on the same server.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};
    // One institution per backend for the refusal table, with the products
    // its rows aim at.
    struct Catalogue
    {
        Institution institution;
        // Stays empty when either product could not be created; the refusal test checks for that
        // before it goes on.
        QString targetId;   // "BASE-1", edited by the PATCH rows
    };
    // Qt Test runs the data rows on the same object, so an entry made by the first row of a
    // backend serves the later ones.
    std::map<ServerBackend, Catalogue> m_catalogues;

    // The product form's body for tiers of 3 and 6 months at 10 % and 20 %
    // and amounts of 500,00 to 20.000,00.
    static Json formBody(const char *code)
    {
        // The code is spliced into the JSON text unescaped, so it must hold no double quote or
        // backslash; a single quote does no harm. The result is a complete valid product, which
        // lets a test attribute a refusal to the keys it changed.
        return Json::parse(R"({
            "name": "Crédito Negócio", "code": ")" + std::string(code) + R"(",
            "description": "Capital de giro para pequenos negócios",
            "annualRateBps": 2000, "rateTiers": [{"upTo": 3, "rateBps": 1000}, {"upTo": 6, "rateBps": 2000}],
            "minAmountCents": 50000, "maxAmountCents": 2000000, "minMonths": 1, "maxMonths": 6,
            "termUnit": "months", "minTermDays": 30, "maxTermDays": 180, "currency": "MZN",
            "productType": "individual", "ratePeriod": "monthly", "interestMethod": "flat",
            "paymentFrequency": "monthly", "status": "active", "fees": [], "penalties": [], "gracePeriodDays": 0,
            "eligibilityRules": {}, "lateInterestEnabled": true, "lateInterestDailyBps": 50,
            "lateToleranceDays": 3, "latePenaltyCents": 25000, "lateInterestCapBps": 1600})");
    }

    // Throws when the value is not a string, so a missing id fails the test at once instead of
    // passing on as an empty text.
    static QString text(const Json &value) { return QString::fromStdString(value.get<std::string>()); }

    // Lists the keys in the order in which the object iterates, so a comparison covers their order
    // as well as their presence.
    static QStringList keysOf(const Json &object)
    {
        QStringList keys;
        for (auto it = object.begin(); it != object.end(); ++it)
            keys << QString::fromStdString(it.key());
        return keys;
    }

    // Counts rows in the table itself, so the result does not depend on the audit endpoint or on
    // who may read it.
    static qint64 auditCount(ServerHarness &server, const QString &organizationId, const QString &action)
    {
        return onServerDatabase(server, [&](server::Transaction &tx) {
            return tx.one(u"SELECT COUNT(*) AS n FROM audit_log WHERE organization_id = ? AND action = ?"_qs,
                          {organizationId, action})->whole(0);
        });
    }

    // Creates the institution and its two products on the first call for a backend and returns the
    // same entry afterwards. The reference stays valid when the other backend is added, since
    // std::map does not move its elements.
    Catalogue &catalogueOf(ServerHarness &server)
    {
        auto found = m_catalogues.find(server.backend());
        if (found != m_catalogues.end())
            return found->second;
        Catalogue catalogue{server.registerInstitution(), {}};
        const JsonReply base = server.api("POST", u"/products"_qs, catalogue.institution.accessToken,
                                          formBody("BASE-1"), ServerHarness::newUuid());
        const JsonReply other = server.api("POST", u"/products"_qs, catalogue.institution.accessToken,
                                           formBody("OUTRO-2"), ServerHarness::newUuid());
        // "OUTRO-2" must exist too: it is the code that the duplicate row collides with, and it
        // makes up the total of 2 checked at the end of each row.
        if (base.status == 201 && other.status == 201)
            catalogue.targetId = text(base.body["id"]);
        // Stored even when the setup failed, so later rows stop at the empty target id and do not
        // register yet another institution.
        return m_catalogues.emplace(server.backend(), catalogue).first->second;
    }

private slots:
    void createsListsEditsAndToggles_data() { addServerBackendRows(); }
    // Follows a product through creation, listing, edit and toggles. Each accepted PATCH must send
    // the current version and raises it by one, from 1 to 4, so a step put in between shifts the
    // numbers after it.
    void createsListsEditsAndToggles()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const QString token = institution.accessToken;

        JsonReply reply = server.api("POST", u"/products"_qs, token, formBody("NEG-01"), ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);
        const Json created = reply.body;
        QCOMPARE(keysOf(created), (QStringList{
            u"id"_qs, u"code"_qs, u"name"_qs, u"description"_qs, u"currency"_qs, u"product_type"_qs, u"status"_qs,
            u"active"_qs, u"annual_rate_bps"_qs, u"rate_period"_qs, u"interest_method"_qs, u"payment_frequency"_qs,
            u"min_amount_cents"_qs, u"max_amount_cents"_qs, u"min_months"_qs, u"max_months"_qs, u"term_unit"_qs,
            u"min_term_days"_qs, u"max_term_days"_qs, u"rate_tiers"_qs, u"fees"_qs, u"penalties"_qs,
            u"grace_period_days"_qs, u"eligibility_rules"_qs, u"late_interest_enabled"_qs,
            u"late_interest_daily_bps"_qs, u"late_tolerance_days"_qs, u"late_penalty_cents"_qs,
            u"late_interest_cap_bps"_qs, u"version"_qs, u"created_at"_qs, u"updated_at"_qs}));
        QCOMPARE(created["code"], Json("NEG-01"));
        QCOMPARE(created["name"], Json("Crédito Negócio"));
        QCOMPARE(created["status"], Json("active"));
        QCOMPARE(created["active"], Json(true));
        // The tiers come back as they were sent, with "upTo" and "rateBps" in camel case inside a
        // record whose own fields use underscores.
        QCOMPARE(created["rate_tiers"], Json::parse(R"([{"upTo": 3, "rateBps": 1000}, {"upTo": 6, "rateBps": 2000}])"));
        QCOMPARE(created["min_amount_cents"], Json(50000));
        QCOMPARE(created["max_term_days"], Json(180));
        QCOMPARE(created["late_interest_cap_bps"], Json(1600));
        QCOMPARE(created["eligibility_rules"], Json::object());
        QCOMPARE(created["version"], Json(1));
        const QString id = text(created["id"]);
        const QString path = u"/products/"_qs + id;
        QCOMPARE(auditCount(server, institution.organizationId, u"product.create"_qs), 1);

        // A draft without tiers, declining balance, annual rate.
        Json draft = formBody("DEC-02");
        // The name and description are replaced so that the searches below tell the two products
        // apart: "giro" then occurs in the first product alone.
        draft["name"] = "Crédito Habitação";
        draft["description"] = "Melhoria de casa";
        draft["rateTiers"] = Json::array();
        draft["interestMethod"] = "declining_balance";
        draft["ratePeriod"] = "annual";
        draft["status"] = "draft";
        draft["lateInterestEnabled"] = false;
        draft.erase("lateInterestCapBps");
        reply = server.api("POST", u"/products"_qs, token, draft, ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);
        // The body sends no "active"; it follows from the status, and a draft is not active.
        QCOMPARE(reply.body["active"], Json(false));
        QVERIFY(reply.body["late_interest_cap_bps"].is_null());

        // Every status is listed, newest first; the list's record is the write's.
        reply = server.api("GET", u"/products?limit=100&offset=0"_qs, token);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["total"], Json(2));
        QCOMPARE(reply.body["data"][0]["code"], Json("DEC-02"));
        // Compares the full record, so the list and the create reply cannot drift apart in a
        // field, a type or a timestamp.
        QCOMPARE(reply.body["data"][1], created);
        // One search for each kind of match: "habitacao" finds the name "Crédito Habitação"
        // without its accents, "neg-0" finds the code in another case, "GIRO" finds the
        // description, and the id finds its own product.
        for (const auto &[query, code] : std::vector<std::pair<QString, const char *>>{
                 {u"habitacao"_qs, "DEC-02"}, {u"neg-0"_qs, "NEG-01"}, {u"GIRO"_qs, "NEG-01"}, {id, "NEG-01"}}) {
            reply = server.api("GET", u"/products?q="_qs + query, token);
            QCOMPARE(reply.body["total"], Json(1));
            QCOMPARE(reply.body["data"][0]["code"], Json(code));
        }
        reply = server.api("GET", u"/products?sort=name&direction=asc"_qs, token);
        QCOMPARE(reply.body["data"][0]["code"], Json("DEC-02"));   // "Crédito Habitação" < "Crédito Negócio"

        // The form's edit: a new name, the mora switched off (the cap left out clears it).
        Json edit = formBody("NEG-01");
        edit["name"] = "Crédito Negócio Plus";
        edit["lateInterestEnabled"] = false;
        edit["lateInterestDailyBps"] = 0;
        edit["lateToleranceDays"] = 0;
        edit["latePenaltyCents"] = 0;
        edit.erase("lateInterestCapBps");
        // The version the client last read. It must equal the stored one, and the reply then
        // carries 2.
        edit["version"] = 1;
        edit["active"] = true;
        reply = server.api("PATCH", path, token, edit, ServerHarness::newUuid());
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["name"], Json("Crédito Negócio Plus"));
        QVERIFY(reply.body["late_interest_cap_bps"].is_null());
        QCOMPARE(reply.body["version"], Json(2));
        QCOMPARE(reply.body["created_at"], created["created_at"]);

        // The toggle: the payload with status and active; when they disagree the status wins.
        Json toggle = edit;
        // Built on the edit just saved, so the status is the one real change. Sending "active" as
        // true beside "inactive" is the disagreement under test.
        toggle["version"] = 2;
        toggle["status"] = "inactive";
        toggle["active"] = true;
        reply = server.api("PATCH", path, token, toggle, ServerHarness::newUuid());
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["status"], Json("inactive"));
        QCOMPARE(reply.body["active"], Json(false));
        QCOMPARE(reply.body["version"], Json(3));
        // "active" alone moves the status.
        Json activeOnly = Json::object();
        // The body holds two keys. Everything else must keep its stored value, which the name and
        // tiers below confirm.
        activeOnly["version"] = 3;
        activeOnly["active"] = true;
        reply = server.api("PATCH", path, token, activeOnly, ServerHarness::newUuid());
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["status"], Json("active"));
        QCOMPARE(reply.body["name"], Json("Crédito Negócio Plus"));   // keys not sent stay
        QCOMPARE(reply.body["rate_tiers"], created["rate_tiers"]);
        QCOMPARE(reply.body["version"], Json(4));
        // The edit, the toggle and the change by "active" alone make 3 entries.
        QCOMPARE(auditCount(server, institution.organizationId, u"product.update"_qs), 3);

        // Versions: stale, missing and null are conflicts, and change nothing.
        for (const Json &version : {Json(3), Json(), Json("4"), Json(4.0)}) {
            // Starts from a body that would otherwise be accepted, with a status that differs from
            // the stored "active", so a write that slipped through would be seen. In this loop a
            // null stands for leaving the key out. The stored version is 4, yet the text "4" and
            // the real 4.0 are conflicts too, as the version must be an integer.
            Json body = toggle;
            body["status"] = "draft";
            if (version.is_null())
                body.erase("version");
            else
                body["version"] = version;
            reply = server.api("PATCH", path, token, body, ServerHarness::newUuid());
            QCOMPARE(reply.status, 409);
            QCOMPARE(reply.message(), u"conflict: version"_qs);
        }
        // An explicit null is sent separately, because the loop above uses null to mean that the
        // key is absent.
        Json nullVersion = toggle;
        nullVersion["version"] = nullptr;
        QCOMPARE(server.api("PATCH", path, token, nullVersion, ServerHarness::newUuid()).status, 409);
        reply = server.api("GET", u"/products?q="_qs + id, token);
        QCOMPARE(reply.body["data"][0]["version"], Json(4));
        QCOMPARE(reply.body["data"][0]["status"], Json("active"));

        // Unknown ids, ids that are no UUID and another institution's product are all unknown.
        Json current = toggle;
        // The right version for the product, so the refusals below come from the id or the
        // institution and not from a version conflict.
        current["version"] = 4;
        QCOMPARE(server.api("PATCH", u"/products/"_qs + ServerHarness::newUuid(), token, current,
                            ServerHarness::newUuid()).status, 404);
        // A product's code does not serve as its id in the path, even though "NEG-01" exists in
        // this institution.
        QCOMPARE(server.api("PATCH", u"/products/NEG-01"_qs, token, current, ServerHarness::newUuid()).status, 404);
        const Institution stranger = server.registerInstitution(u"Outra Instituição"_qs);
        // The id is real, but the answer is the same 404 as for an invented one, so a caller
        // cannot learn that another institution holds it.
        reply = server.api("PATCH", path, stranger.accessToken, current, ServerHarness::newUuid());
        QCOMPARE(reply.status, 404);
        QCOMPARE(server.api("GET", u"/products"_qs, stranger.accessToken).body["total"], Json(0));
        QCOMPARE(server.api("GET", u"/products?q="_qs + id, stranger.accessToken).body["total"], Json(0));
        // A code is unique per institution only.
        QCOMPARE(server.api("POST", u"/products"_qs, stranger.accessToken, formBody("NEG-01"),
                            ServerHarness::newUuid()).status, 201);
        // Still 4, so neither the refused edits nor the other institution's product with the same
        // code touched this one.
        reply = server.api("GET", u"/products?q="_qs + id, token);
        QCOMPARE(reply.body["data"][0]["version"], Json(4));
    }

    void refusesInvalidProducts_data()
    {
        QTest::addColumn<ServerBackend>("backend");
        QTest::addColumn<Json>("changes");     // keys replaced in the form's body; null removes a key
        // False just for the missing name: an edit keeps the keys that are not sent, so leaving
        // the name out is no error there.
        QTest::addColumn<bool>("patchToo");    // also refused by an edit of the product
        // Held as JSON because one refusal comes as a string and several come as an array of
        // strings.
        QTest::addColumn<Json>("message");
        struct Case
        {
            const char *name;
            const char *changes;
            bool patchToo;
            const char *message;
        };
        const Case cases[] = {
            {"empty name", R"({"name": "  "})", true, R"("Indique o nome do produto.")"},
            {"name missing", R"({"name": null})", false, R"("Indique o nome do produto.")"},
            {"name not a text", R"({"name": 42})", true, R"("Indique o nome do produto.")"},
            {"empty code", R"({"code": ""})", true, R"("Indique o código do produto.")"},
            {"code of another product", R"({"code": "outro-2"})", true, R"("Já existe um produto com este código.")"},
            {"negative minimum", R"({"minAmountCents": -1})", true, R"("Os montantes não podem ser negativos.")"},
            {"minimum above maximum", R"({"minAmountCents": 2000001})", true,
             R"("O montante mínimo não pode superar o máximo.")"},
            {"tiers falling", R"({"rateTiers": [{"upTo": 6, "rateBps": 900}, {"upTo": 3, "rateBps": 500}]})", true,
             R"("Os escalões de juros devem ter prazos crescentes.")"},
            {"tiers equal", R"({"rateTiers": [{"upTo": 3, "rateBps": 900}, {"upTo": 3, "rateBps": 500}]})", true,
             R"("Os escalões de juros devem ter prazos crescentes.")"},
            {"tier up to 0", R"({"rateTiers": [{"upTo": 0, "rateBps": 900}]})", true,
             R"("Indique o prazo e a taxa de cada escalão de juros.")"},
            {"tier rate above 1000 %", R"({"rateTiers": [{"upTo": 3, "rateBps": 100001}]})", true,
             R"("Indique o prazo e a taxa de cada escalão de juros.")"},
            {"tier rate negative", R"({"rateTiers": [{"upTo": 3, "rateBps": -1}]})", true,
             R"("Indique o prazo e a taxa de cada escalão de juros.")"},
            {"tier not an object", R"({"rateTiers": ["x"]})", true,
             R"("Indique o prazo e a taxa de cada escalão de juros.")"},
            {"tier term as text", R"({"rateTiers": [{"upTo": "3", "rateBps": 500}]})", true,
             R"("Indique o prazo e a taxa de cada escalão de juros.")"},
            {"tiers not a list", R"({"rateTiers": {"upTo": 3}})", true,
             R"("Indique o prazo e a taxa de cada escalão de juros.")"},
            {"currency", R"({"currency": "MT"})", true, R"("A moeda do produto deve ser MZN, USD, EUR ou ZAR.")"},
            {"rate period", R"({"ratePeriod": "daily"})", true, R"("O período da taxa deve ser mensal ou anual.")"},
            {"interest method", R"({"interestMethod": "simple"})", true,
             R"("O método de juros deve ser taxa fixa ou saldo decrescente.")"},
            {"payment frequency", R"({"paymentFrequency": "daily"})", true,
             R"("A periodicidade de pagamento deve ser semanal, quinzenal, mensal ou trimestral.")"},
            {"term unit", R"({"termUnit": "years"})", true, R"("A unidade do prazo deve ser dias, semanas ou meses.")"},
            {"status", R"({"status": "archived"})", true,
             R"("O estado do produto deve ser activo, inactivo ou rascunho.")"},
            {"unknown credit type", R"({"productType": "agricola"})", true, R"("A categoria do produto não existe.")"},
            {"negative daily late rate", R"({"lateInterestDailyBps": -5})", true,
             R"("Os valores de mora não podem ser negativos.")"},
            {"negative tolerance", R"({"lateToleranceDays": -1})", true, R"("Os valores de mora não podem ser negativos.")"},
            {"negative penalty", R"({"latePenaltyCents": -1})", true, R"("Os valores de mora não podem ser negativos.")"},
            {"negative cap", R"({"lateInterestCapBps": -1})", true, R"("Os valores de mora não podem ser negativos.")"},
            {"mora without rate or penalty", R"({"lateInterestDailyBps": 0, "latePenaltyCents": 0})", true,
             R"("Com mora activa, indique a taxa diária ou a multa fixa.")"},
            {"mora switch as text", R"({"lateInterestEnabled": "sim"})", true, R"("Indique se o produto cobra mora.")"},
            {"rate with decimals", R"({"annualRateBps": 12.5})", true,
             R"("Indique um número inteiro em «Taxa de juro».")"},
            {"whole real is no integer", R"({"minMonths": 1.0})", true,
             R"("Indique um número inteiro em «Prazo mínimo (meses)».")"},
            {"amount as text", R"({"minAmountCents": "50000"})", true,
             R"("Indique um número inteiro em «Montante mínimo».")"},
            {"amount beyond 64 bits", R"({"maxAmountCents": 99999999999999999999999})", true,
             R"("Indique um número inteiro em «Montante máximo».")"},
            {"largest 64-bit amount", R"({"maxAmountCents": 9223372036854775807})", true,
             R"("Os montantes não podem passar de 10.000.000.000,00 MT.")"},
            {"smallest 64-bit tolerance", R"({"lateToleranceDays": -9223372036854775808})", true,
             R"("Os valores de mora não podem ser negativos.")"},
            {"rate above 1000 %", R"({"annualRateBps": 100001})", true, R"("A taxa de juro deve estar entre 0% e 1000%.")"},
            {"fees not a list", R"({"fees": {"name": "Abertura"}})", true, R"("As comissões devem ser uma lista.")"},
            {"rules not an object", R"({"eligibilityRules": []})", true,
             R"("As regras de elegibilidade devem ser um objecto.")"},
            {"several refusals at once", R"({"name": "", "currency": "X", "minAmountCents": -5})", true,
             R"(["Indique o nome do produto.", "Os montantes não podem ser negativos.",
                 "A moeda do produto deve ser MZN, USD, EUR ou ZAR."])"},
        };
        // The backend is the outer loop, so the refusals run through on one database before the
        // other starts.
        for (const auto &[backend, label] : {std::pair{ServerBackend::Sqlite, "sqlite"},
                                             std::pair{ServerBackend::Postgres, "postgresql"}}) {
            for (const Case &item : cases) {
                // The case name is passed as an argument and not joined to the format, because
                // some names contain a percent sign.
                QTest::addRow("%s: %s", label, item.name)
                    << backend << Json::parse(item.changes) << item.patchToo << Json::parse(item.message);
            }
        }
    }
    // Sends the same faulty values first as a new product and then, where the row says so, as an
    // edit of "BASE-1". Both must give the same message and store nothing.
    void refusesInvalidProducts()
    {
        QFETCH(Json, changes);
        QFETCH(bool, patchToo);
        QFETCH(Json, message);
        FETCH_SERVER(m_servers, server);
        Catalogue &catalogue = catalogueOf(server);
        QVERIFY(!catalogue.targetId.isEmpty());
        const QString token = catalogue.institution.accessToken;

        // "NOVO-3" is free in this institution, so the create is refused for the row's changes and
        // not for its code.
        Json body = formBody("NOVO-3");
        // Here null means "remove the key". With {"name": null} the request goes out with no name
        // at all.
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            if (it.value().is_null())
                body.erase(it.key());
            else
                body[it.key()] = it.value();
        }
        JsonReply reply = server.api("POST", u"/products"_qs, token, body, ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        // Reads the raw value instead of the reply's message helper, so that the array in the last
        // row compares as well.
        QCOMPARE(reply.body["message"], message);

        if (patchToo) {
            const JsonReply before = server.api("GET", u"/products?q="_qs + catalogue.targetId, token);
            Json edit = body;
            // With the stored version sent, the edit gets past the version check and a 422 can
            // come from the values alone.
            edit["version"] = before.body["data"][0]["version"];
            // Unless the code is what the row tests, the edit keeps the product's own code in
            // place of "NOVO-3". A row that does change it, such as "outro-2", must go through as
            // it stands.
            if (!changes.contains("code"))
                edit["code"] = "BASE-1";
            reply = server.api("PATCH", u"/products/"_qs + catalogue.targetId, token, edit, ServerHarness::newUuid());
            QCOMPARE(reply.status, 422);
            QCOMPARE(reply.body["message"], message);
            const JsonReply after = server.api("GET", u"/products?q="_qs + catalogue.targetId, token);
            // The whole record is compared, so a raised version or a new update time would fail as
            // surely as a changed value.
            QCOMPARE(after.body["data"][0], before.body["data"][0]);
        }
        // Nothing of a refused write is stored.
        QCOMPARE(server.api("GET", u"/products"_qs, token).body["total"], Json(2));
    }

    void onlyHoldersOfProductsWrite_data() { addServerBackendRows(); }
    // Runs in the demo institution: the manager creates a product, the analyst and operator are
    // refused, then a stored scope opens writing to operators. The scope is removed at the end
    // because the demo users are shared.
    void onlyHoldersOfProductsWrite()
    {
        FETCH_SERVER(m_servers, server);
        const QString manager = server.signInAs(u"manager"_qs);
        const QString analyst = server.signInAs(u"analyst"_qs);
        const QString operatorToken = server.signInAs(u"operator"_qs);
        // Part of a new UUID keeps the code apart from products already in the demo institution,
        // where codes must be unique.
        const QString code = u"PAPEL-"_qs + ServerHarness::newUuid().left(8);
        // The bytes behind constData() last until the end of this statement, and formBody copies
        // them before that.
        JsonReply reply = server.api("POST", u"/products"_qs, manager, formBody(code.toUtf8().constData()),
                                     ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);
        const QString path = u"/products/"_qs + text(reply.body["id"]);
        Json edit = formBody(code.toUtf8().constData());
        // The version of a product just created. The same body is refused for the analyst and the
        // operator and must later succeed with the wider scope.
        edit["version"] = 1;

        // Every member reads; an analyst and an operator with their default scopes write nothing.
        for (const QString &token : {analyst, operatorToken}) {
            QCOMPARE(server.api("GET", u"/products"_qs, token).status, 200);
            QCOMPARE(server.api("GET", u"/credit-types"_qs, token).status, 200);
            reply = server.api("POST", u"/products"_qs, token, formBody("PROIBIDO"), ServerHarness::newUuid());
            QCOMPARE(reply.status, 403);
            QCOMPARE(reply.message(), u"Não possui permissão para esta operação."_qs);
            // The body and version are valid, so the role is the reason for the 403.
            QCOMPARE(server.api("PATCH", path, token, edit, ServerHarness::newUuid()).status, 403);
            QCOMPARE(server.api("POST", u"/credit-types"_qs, token,
                                Json::parse(R"({"code": "proibido", "name": "Proibido"})"),
                                ServerHarness::newUuid()).status, 403);
        }

        // A role scope that grants "products" to operators lets them write too.
        const QString operatorEmail = server.demoUser(u"operator"_qs).email;
        onServerDatabase(server, [&](server::Transaction &tx) {
            // The scope belongs to an organization, so its id is looked up through the operator's
            // membership.
            const QString organizationId = tx.one(u"SELECT organization_id FROM memberships WHERE email = ?"_qs,
                                                  {operatorEmail})->text(0);
            tx.exec(u"INSERT INTO role_scopes (organization_id, role, routes, updated_at) VALUES (?, 'operator', ?, ?)"_qs,
                    {organizationId, u"[\"dashboard\", \"clients\", \"requests\", \"products\"]"_qs,
                     u"2026-01-01T00:00:00.000Z"_qs});
        });
        const QString widened = server.signInAs(u"operator"_qs);   // a new session reads the new scope
        // Version 1 is still accepted, which also shows that the refused edits above did not
        // write.
        reply = server.api("PATCH", path, widened, edit, ServerHarness::newUuid());
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["version"], Json(2));
        const QString secondCode = code + u"-B"_qs;
        QCOMPARE(server.api("POST", u"/products"_qs, widened, formBody(secondCode.toUtf8().constData()),
                            ServerHarness::newUuid()).status, 201);
        Json type = Json::object();
        // The code of a type takes lowercase letters, digits and hyphens, so the product code is
        // lowered first: "PAPEL-1a2b3c4d" gives "tipo-papel-1a2b3c4d". Creating it shows that the
        // "products" scope covers credit types too.
        type["code"] = QString(u"tipo-"_qs + code.toLower()).toStdString();
        type["name"] = "Tipo do operador";
        QCOMPARE(server.api("POST", u"/credit-types"_qs, widened, type, ServerHarness::newUuid()).status, 201);
        // The analyst's scope is untouched.
        QCOMPARE(server.api("POST", u"/products"_qs, server.signInAs(u"analyst"_qs), formBody("PROIBIDO"),
                            ServerHarness::newUuid()).status, 403);

        // Puts operators back on their default scope, so that sign-ins after this test do not
        // inherit the right to write products.
        onServerDatabase(server, [&](server::Transaction &tx) {
            tx.exec(u"DELETE FROM role_scopes WHERE role = 'operator'"_qs);
        });
    }

    void aResentWriteRunsOnce_data() { addServerBackendRows(); }
    // A write is known by its idempotency key. Sent again with the same key and body, it must
    // return the first outcome, marked as replayed, without running a second time.
    void aResentWriteRunsOnce()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const QString token = institution.accessToken;
        const QString key = ServerHarness::newUuid();
        const JsonReply first = server.api("POST", u"/products"_qs, token, formBody("UMA-VEZ"), key);
        QCOMPARE(first.status, 201);
        // If this ran as a new write it would fail with 422, since "UMA-VEZ" is taken by now. The
        // 201 therefore has to be the stored reply.
        const JsonReply again = server.api("POST", u"/products"_qs, token, formBody("UMA-VEZ"), key);
        QCOMPARE(again.status, 201);
        QCOMPARE(again.header("Idempotent-Replayed"), QByteArray("true"));
        QCOMPARE(again.body, first.body);

        // A refusal is an outcome too: the resend reads it again.
        const QString refusedKey = ServerHarness::newUuid();
        // The lowercase code collides with "UMA-VEZ", as codes are compared without regard to
        // case. The new key makes this a separate write with an outcome of its own.
        JsonReply refused = server.api("POST", u"/products"_qs, token, formBody("uma-vez"), refusedKey);
        QCOMPARE(refused.status, 422);
        QCOMPARE(refused.message(), u"Já existe um produto com este código."_qs);
        refused = server.api("POST", u"/products"_qs, token, formBody("uma-vez"), refusedKey);
        QCOMPARE(refused.status, 422);
        QCOMPARE(refused.header("Idempotent-Replayed"), QByteArray("true"));
        QCOMPARE(server.api("GET", u"/products"_qs, token).body["total"], Json(1));
        // One audit entry for four requests: the replay and the two refused sends left none.
        QCOMPARE(auditCount(server, institution.organizationId, u"product.create"_qs), 1);
    }

    void hostileInputChangesNothing_data() { addServerBackendRows(); }
    // Sends broken, oversized and misleading bodies to a new institution. The refused ones must
    // leave it without products, and the last part then stores SQL text and deep rules to show
    // that they are kept as plain data.
    void hostileInputChangesNothing()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const QString token = institution.accessToken;
        // Needed for requestRaw, which sends the bytes as given. That allows bodies that are not
        // well-formed products, and its path has to include the /v1 prefix.
        const QList<std::pair<QByteArray, QByteArray>> writeHeaders{
            {"Authorization", "Bearer " + token.toLatin1()},
            {"Content-Type", "application/json; charset=utf-8"}};
        // Returns a copy of the headers with a new key on each call, so no raw request is answered
        // with the stored outcome of another.
        const auto keyed = [&writeHeaders] {
            auto headers = writeHeaders;
            headers.append({"Idempotency-Key", ServerHarness::newUuid().toLatin1()});
            return headers;
        };

        // Nesting without end is refused while parsing, also inside the rules object.
        JsonReply reply = server.requestRaw("POST", u"/v1/products"_qs,
                                            "{\"eligibilityRules\": " + QByteArray(100000, '[') + QByteArray(100000, ']')
                                                + "}",
                                            keyed());
        // The refusal is 400 and not 422: the 100000 nested lists are stopped in parsing, before
        // any product rule is looked at.
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.message(), u"O pedido tem demasiados níveis encaixados."_qs);
        // Control characters in a text or a key never reach the table.
        for (const auto &[key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"name", std::string("Crédito\0Rápido", 16)}, {"code", "RAP\x1b[2J"}, {"productType", "individual\x7f"}}) {
            // The first value contains a zero byte, so its length must be given or the string
            // would end there. The 16 bytes are 8 for "Crédito", 1 for the zero and 7 for
            // "Rápido", as each accented letter takes two bytes in UTF-8.
            Json body = formBody("CTRL-1");
            body[key] = value;
            reply = server.api("POST", u"/products"_qs, token, body, ServerHarness::newUuid());
            QCOMPARE(reply.status, 422);
            // The three fields give the same message. The product type is refused for its control
            // character, not as a category that does not exist.
            QCOMPARE(reply.message(), u"O pedido contém caracteres não permitidos."_qs);
        }
        // Texts beyond their length, and a body beyond the limit.
        Json longName = formBody("LONGO-1");
        // One more than the 160 characters allowed.
        longName["name"] = std::string(161, 'a');
        reply = server.api("POST", u"/products"_qs, token, longName, ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), u"O nome do produto não pode ter mais de 160 caracteres."_qs);
        Json huge = formBody("GRANDE-1");
        // 1100 * 1024 is 1126400 bytes, a little over 1 MiB. The answer is 413, for the size of
        // the request, and not a message about the description.
        huge["description"] = std::string(1100 * 1024, 'x');
        QCOMPARE(server.api("POST", u"/products"_qs, token, huge, ServerHarness::newUuid()).status, 413);
        // A body that is no object.
        reply = server.requestRaw("POST", u"/v1/products"_qs, "[1, 2, 3]", keyed());
        // Valid JSON, but a list; it is turned down with 400 as a whole, before the field checks
        // that answer 422.
        QCOMPARE(reply.status, 400);
        // The institution is new, so 0 means that none of the requests above stored a product.
        QCOMPARE(server.api("GET", u"/products"_qs, token).body["total"], Json(0));

        // SQL in texts is text; rules nested 50 levels deep come back as sent.
        Json quoted = formBody("Q'; DROP TABLE products; --");
        quoted["name"] = "Crédito'); DELETE FROM products; --";
        Json rules = Json::object();
        // Points at the innermost object. Each round adds "nivel" to it and moves on to the object
        // just stored, which the assignment returns by reference. Earlier levels get no second
        // key, so the pointer stays valid.
        Json *level = &rules;
        for (int depth = 0; depth < 50; ++depth)
            level = &((*level)["nivel"] = Json::object());
        (*level)["idadeMinima"] = 18;
        quoted["eligibilityRules"] = rules;
        reply = server.api("POST", u"/products"_qs, token, quoted, ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);
        // Fifty levels are accepted and come back unchanged, which separates deep but reasonable
        // rules from the endless nesting refused above.
        QCOMPARE(reply.body["eligibility_rules"], rules);
        // The query decodes to "'; drop", which is found in the code in spite of its case. That
        // also shows that the quote and semicolon reached the search as plain text.
        reply = server.api("GET", u"/products?q=%27%3B+drop"_qs, token);
        QCOMPARE(reply.body["total"], Json(1));
        QCOMPARE(reply.body["data"][0]["code"], Json("Q'; DROP TABLE products; --"));
        QCOMPARE(reply.body["data"][0]["name"], Json("Crédito'); DELETE FROM products; --"));
        // One product is stored, so a wildcard would give a total of 1. Its texts contain neither
        // sign, so a plain search gives 0.
        for (const QString &wildcard : {u"%25"_qs, u"_"_qs}) {   // wildcards are letters here
            reply = server.api("GET", u"/products?q="_qs + wildcard, token);
            QCOMPARE(reply.body["total"], Json(0));
        }
    }
};

// No window is opened, so the test runs on QCoreApplication. The .moc include must stay below, as
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(ProductsTest)
#include "products_test.moc"
