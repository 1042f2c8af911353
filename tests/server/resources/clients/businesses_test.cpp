/*
 * Creates, lists, searches, patches and deletes businesses through the server's API and compares
 * the answers. Each test registers an institution of its own and sends that institution's access
 * token, so its exact totals (5, 0 and 2) count from an empty list. Bodies start from one valid
 * template in which a test spoils single fields, and a helper reduces a list answer to its names.
 * Requests carry camelCase fields and answers come back in snake_case. Every write needs a fresh
 * key unless a replay is what the test wants.
 */
#include "support/server_pool.h"

#include <QtTest>

using namespace testing_support;

// The business collection over HTTPS: the collection machinery's lists
// (paging, search, order), validation and soft deletion.
class BusinessesTest : public QObject
{
    Q_OBJECT

private:
    // Qt Test runs all slots on one object, so the tests share this pool. Every data row of every
    // test registers another institution, hence the high registrationsPerHour.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};

    // Gives a body that passes validation as it stands, so a refusal can be put down to the field
    // a test overwrites. All businesses share the same registration and tax numbers: the creates
    // below expect 201 all the same, so a uniqueness rule on either would break these tests.
    static Json business(const char *legalName, const char *tradingName)
    {
        Json body = Json::object();
        body["legalName"] = legalName;
        body["tradingName"] = tradingName;
        body["registrationNumber"] = "NUEL-1";
        body["taxNumber"] = "400123456";
        body["phone"] = "+258 84 000 0001";
        body["address"] = "Maputo";
        body["activity"] = "Comércio";
        body["representative"] = "Representante";
        return body;
    }

    // Keeps the rows in the order of the answer, which the sorting checks depend on. A body that
    // is not an object gives an empty list.
    static QStringList legalNames(const JsonReply &reply)
    {
        QStringList names;
        if (reply.body.is_object() && reply.body["data"].is_array()) {
            for (const Json &row : reply.body["data"])
                names << QString::fromStdString(row["legal_name"].get<std::string>());
        }
        return names;
    }

private slots:
    // Qt Test calls the slot with the _data suffix first, then runs the test once for each row it
    // added.
    void listsPageSearchAndOrder_data() { addServerBackendRows(); }
    void listsPageSearchAndOrder()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const QString token = institution.accessToken;
        for (const auto &[legal, trading] : std::vector<std::pair<const char *, const char *>>{
                 {"Padaria Conceição", "Pão Quente"},
                 {"Óleos ÁFRICA Lda", "Óleos"},
                 {"Serralharia 100% Aço", "Aço Bom"},
                 {"Armazém_Central", "Central"},
                 {"Banca do Mercado", "Banca"}}) {
            // A new key for each create: a key used before with another body would be answered
            // 422, as the last test checks.
            QCOMPARE(server.api("POST", QStringLiteral("/businesses"), token, business(legal, trading),
                                ServerHarness::newUuid()).status, 201);
        }

        JsonReply reply = server.api("GET", QStringLiteral("/businesses"), token);
        QCOMPARE(reply.body["total"], Json(5));
        // Newest first without a sort.
        QCOMPARE(legalNames(reply).first(), QStringLiteral("Banca do Mercado"));

        // By legal name the ascending order is Armazém, Banca, Óleos, Padaria, Serralharia, so
        // skipping one and taking two gives Banca and Óleos. Sorted by trading name, the second
        // would be Armazém_Central ("Central"). The total still counts all five, not the page.
        reply = server.api("GET", QStringLiteral("/businesses?limit=2&offset=1&sort=name&direction=asc"), token);
        QCOMPARE(reply.body["total"], Json(5));
        // Names order by their folded text: "Óleos" among the O's.
        QCOMPARE(legalNames(reply), (QStringList{QStringLiteral("Banca do Mercado"), QStringLiteral("Óleos ÁFRICA Lda")}));
        reply = server.api("GET", QStringLiteral("/businesses?limit=0&offset=-4&sort=name&direction=sideways"), token);
        QCOMPARE(legalNames(reply).size(), 1);   // limit clamped to 1, offset to 0
        QCOMPARE(legalNames(reply).first(), QStringLiteral("Serralharia 100% Aço"));   // "sideways" reads as desc
        // A sort outside the whitelist is never SQL: it falls back to created_at.
        reply = server.api("GET", QStringLiteral("/businesses?sort=legal_name;DROP%20TABLE%20businesses&direction=asc"), token);
        QCOMPARE(reply.status, 200);
        // Ascending by creation puts the first business created on top. Had the sort on legal_name
        // been obeyed, Armazém_Central would lead, so this check tells the two apart.
        QCOMPARE(legalNames(reply).first(), QStringLiteral("Padaria Conceição"));

        struct Search
        {
            const char *query;
            QStringList found;
        };
        // Queries are written already URL-encoded: "%25" reaches the server as "%". Taken as a
        // LIKE wildcard it would match all five businesses, while as a plain character it is found
        // in "100%" alone. Each list is the whole expected result, so one extra match fails.
        const std::vector<Search> searches{
            {"conceicao", {QStringLiteral("Padaria Conceição")}},
            {"CONCEIÇÃO", {QStringLiteral("Padaria Conceição")}},
            {"africa", {QStringLiteral("Óleos ÁFRICA Lda")}},
            {"oleos+africa", {QStringLiteral("Óleos ÁFRICA Lda")}},   // "+" is a blank
            {"100%25", {QStringLiteral("Serralharia 100% Aço")}},     // "%" is a letter here
            {"m_c", {QStringLiteral("Armazém_Central")}},              // and so is "_"
            {"%25", {QStringLiteral("Serralharia 100% Aço")}},
            {"+++", {}},
        };
        for (const Search &search : searches) {
            reply = server.api("GET", QStringLiteral("/businesses?sort=name&direction=asc&q=") + QString::fromUtf8(search.query), token);
            // An empty expected list stands for "all five", not for "nothing found".
            if (search.found.isEmpty()) {
                QCOMPARE(reply.body["total"], Json(5));   // a blank search is no filter
                continue;
            }
            // QVERIFY2 rather than QCOMPARE, so that a failure shows which query went wrong and
            // what it found.
            QVERIFY2(legalNames(reply) == search.found,
                     qPrintable(QString::fromUtf8(search.query) + u" → " + legalNames(reply).join(u", ")));
        }
    }

    void validatesAndDeletesSoftly_data() { addServerBackendRows(); }
    void validatesAndDeletesSoftly()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        // Three fields are spoiled at once to show that validation gathers all the errors instead
        // of stopping at the first. The array comparison also fixes their order: phone, email,
        // then the yes/no answer, whatever the order of assignment here.
        Json body = business("Validada Lda", "Validada");
        body["politicallyExposed"] = "Talvez";
        body["email"] = "sem-arroba";
        body["phone"] = "21 000 000";
        JsonReply reply = server.api("POST", QStringLiteral("/businesses"), institution.accessToken, body,
                                     ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.body["message"], Json::parse(R"([
            "Indique um telefone moçambicano válido.", "Indique um email válido.",
            "Responda Sim ou Não em «Politicamente exposta?»."])"));

        // The empty trading name is the sole complaint, so "SIM", "nao" and "" already pass here.
        // The accepted create then shows how they are stored: true, false and null, with case and
        // accent ignored.
        body = business("Validada Lda", "");
        body["politicallyExposed"] = "SIM";
        body["notify"] = "nao";
        body["receiveNotifications"] = "";
        reply = server.api("POST", QStringLiteral("/businesses"), institution.accessToken, body,
                           ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), QStringLiteral("Preencha «Nome comercial»."));
        // The corrected body goes out under a new key, because the earlier key is bound to the
        // refused body.
        body["tradingName"] = "Validada";
        reply = server.api("POST", QStringLiteral("/businesses"), institution.accessToken, body,
                           ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);
        QCOMPARE(reply.body["politically_exposed"], Json(true));
        QCOMPARE(reply.body["notify"], Json(false));
        QVERIFY(reply.body["receive_notifications"].is_null());
        // The request never sets this field; a new business starts out active.
        QCOMPARE(reply.body["active"], Json(true));
        // The template sends "+258 84 000 0001"; the stored form has no blanks.
        QCOMPARE(reply.body["phone"], Json("+258840000001"));
        QVERIFY(QString::fromStdString(reply.body["code"].get<std::string>()).startsWith(QStringLiteral("EMP-")));

        const QString path = QStringLiteral("/businesses/") + QString::fromStdString(reply.body["id"].get<std::string>());
        QCOMPARE(server.api("DELETE", path, institution.accessToken, Json::object(), ServerHarness::newUuid()).status, 200);
        QCOMPARE(server.api("GET", QStringLiteral("/businesses"), institution.accessToken).body["total"], Json(0));
        // With the first DELETE's key this would replay its 200. The new key makes the server look
        // for the business again, and a deleted one is answered as not found, for PATCH too.
        QCOMPARE(server.api("DELETE", path, institution.accessToken, Json::object(), ServerHarness::newUuid()).status, 404);
        QCOMPARE(server.api("PATCH", path, institution.accessToken, Json::parse(R"({"version": 2})"),
                            ServerHarness::newUuid()).status, 404);
    }

    // What a create answers is the record as stored, with its code; a
    // refused create between two others leaves no gap in the codes; the
    // audit entry names the code; the key sent again replays the answer.
    void answersTheStoredRecordWithConsecutiveCodes_data() { addServerBackendRows(); }
    void answersTheStoredRecordWithConsecutiveCodes()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        // This key and the refused one are kept in variables because both requests are sent again
        // at the end.
        const QString firstKey = ServerHarness::newUuid();
        const JsonReply first = server.api("POST", QStringLiteral("/businesses"), institution.accessToken,
                                           business("Primeira Lda", "Primeira"), firstKey);
        QCOMPARE(first.status, 201);
        Json refused = business("Recusada Lda", "Recusada");
        refused["taxNumber"] = "12";
        const QString refusedKey = ServerHarness::newUuid();
        const JsonReply refusal = server.api("POST", QStringLiteral("/businesses"), institution.accessToken, refused,
                                             refusedKey);
        QCOMPARE(refusal.status, 422);
        const JsonReply second = server.api("POST", QStringLiteral("/businesses"), institution.accessToken,
                                            business("Segunda Lda", "Segunda"), ServerHarness::newUuid());
        QCOMPARE(second.status, 201);

        const QString firstCode = QString::fromStdString(first.body["code"].get<std::string>());
        QVERIFY2(QRegularExpression(QStringLiteral("^EMP-[0-9]{4}-000001$")).match(firstCode).hasMatch(),
                 qPrintable(firstCode));
        // Swapping the last digit turns EMP-dddd-000001 into EMP-dddd-000002. Had the refused
        // create used up a number, the second business would end in 000003.
        QCOMPARE(second.body["code"], Json(firstCode.chopped(1).append(u'2').toStdString()));
        QCOMPARE(first.body["version"], Json(1));
        QCOMPARE(first.body["legal_name"], Json("Primeira Lda"));

        const JsonReply list = server.api("GET", QStringLiteral("/businesses?sort=name&direction=asc"), institution.accessToken);
        QCOMPARE(list.status, 200);
        QCOMPARE(list.body["total"], Json(2));
        // Whole objects are compared, so a field that differs between the create answer and the
        // list row fails here. Sorting by name puts Primeira before Segunda, which makes the
        // indexes certain.
        QCOMPARE(list.body["data"][0], first.body);
        QCOMPARE(list.body["data"][1], second.body);

        const JsonReply audit = server.api("GET", QStringLiteral("/audit?q=client.create"), institution.accessToken);
        QCOMPARE(audit.status, 200);
        QStringList codes;
        for (const Json &entry : audit.body["data"])
            codes << QString::fromStdString(entry["entity_code"].get<std::string>());
        // Sorting frees the check from the order of the audit entries. Exactly two codes must come
        // back, so the refused create may not appear among them.
        codes.sort();
        QCOMPARE(codes, (QStringList{QString::fromStdString(first.body["code"].get<std::string>()),
                                     QString::fromStdString(second.body["code"].get<std::string>())}));

        const JsonReply again = server.api("POST", QStringLiteral("/businesses"), institution.accessToken,
                                           business("Primeira Lda", "Primeira"), firstKey);
        QCOMPARE(again.status, 201);
        QCOMPARE(again.header("Idempotent-Replayed"), QByteArray("true"));
        QCOMPARE(again.body, first.body);
        // Equal parsed bodies could still differ in spacing or key order; comparing the raw bytes
        // rules that out.
        QCOMPARE(again.raw, first.raw);
        // The refusal is the outcome of its key too, byte for byte.
        const JsonReply refusedAgain = server.api("POST", QStringLiteral("/businesses"), institution.accessToken,
                                                  refused, refusedKey);
        QCOMPARE(refusedAgain.status, 422);
        QCOMPARE(refusedAgain.header("Idempotent-Replayed"), QByteArray("true"));
        QCOMPARE(refusedAgain.raw, refusal.raw);
        // Another body under a used key is refused, not run.
        QCOMPARE(server.api("POST", QStringLiteral("/businesses"), institution.accessToken,
                            business("Outra Lda", "Outra"), firstKey).status,
                 422);
        // Still two: neither the replays nor the refused reuse of the key created a business.
        QCOMPARE(server.api("GET", QStringLiteral("/businesses"), institution.accessToken).body["total"], Json(2));
    }
};

// Supplies a main() with a QCoreApplication, so no display is needed. The .moc include below is
// required because a Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(BusinessesTest)
#include "businesses_test.moc"
