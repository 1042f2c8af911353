/*
 * Drives a test server through its request endpoints under different roles and compares status,
 * message and stored rows with what is expected. The data functions supply the backend for a row;
 * a slot fetches the matching server, takes the shared credit world with its client, product and
 * role tokens, seeds what else it needs and sends its calls. Servers and worlds outlive a single
 * row, so the slots count relative to a starting value, filter by a fresh id or register an
 * institution of their own. Writes carry a version, and a later write on the same request has to
 * use the one returned by the last accepted write.
 */
#include "request_fixture.h"

using namespace testing_support;

// Creating, listing, archiving and analysing requests: the product's and the
// risk model's refusals, open work first in the list, and hostile input.
class RequestRecordsTest : public QObject
{
    Q_OBJECT

private:
    // Qt Test runs the slots on one object, so this pool and the worlds below last for the whole
    // run and keep what earlier rows stored.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};
    CreditWorlds m_worlds;

    CreditWorld &world(ServerHarness &server) { return m_worlds.of(server); }

    // Keeps the order of the reply, so comparing the result with a list checks the sorting as well
    // as the membership. The lookup is on a const value and does not create a missing key: the
    // reply must be a list page with "data".
    static QStringList codes(const JsonReply &reply)
    {
        QStringList list;
        for (const Json &row : reply.body["data"])
            list << textOf(row["code"]);
        return list;
    }

private slots:
    // Rows pair one change to a valid body with the answer it must get, and the whole set is
    // repeated for both backends. Message stays empty for the accepted rows, where it is not read.
    void creationFollowsTheProduct_data()
    {
        QTest::addColumn<ServerBackend>("backend");
        QTest::addColumn<QString>("product");   // which seeded product
        QTest::addColumn<QString>("change");    // JSON merged into a valid body
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");   // a sentence, or a JSON list of sentences
        for (const ServerBackend backend : {ServerBackend::Sqlite, ServerBackend::Postgres}) {
            const QByteArray suffix = backend == ServerBackend::Sqlite ? " sqlite" : " postgresql";
            // Fills the backend column itself, so a row streams only product, change, status and
            // message, in the order the columns were added. The suffix keeps row names distinct
            // between backends; newRow copies the name, so the local byte array may go.
            auto row = [&](const char *name) -> QTestData & {
                const QByteArray rowName = QByteArray(name) + suffix;
                return QTest::newRow(rowName.constData()) << backend;
            };
            row("valid") << u"months"_qs << u"{}"_qs << 201 << QString();
            // One cent under the seeded minimum of 100000 cents, which the message shows as
            // 1.000,00 MT; the next row is one cent over the maximum of 100000000.
            row("below the minimum") << u"months"_qs << u"{\"amountCents\": 99999}"_qs << 422
                                     << u"O montante deve estar entre 1.000,00 MT e 1.000.000,00 MT."_qs;
            row("above the maximum") << u"months"_qs << u"{\"amountCents\": 100000001}"_qs << 422
                                     << u"O montante deve estar entre 1.000,00 MT e 1.000.000,00 MT."_qs;
            // Zero is also below the product's minimum, but the general rule answers first, and
            // with its own sentence alone.
            row("zero amount") << u"months"_qs << u"{\"amountCents\": 0}"_qs << 422
                               << u"O montante do pedido deve ser maior que zero."_qs;
            // The largest signed 64-bit integer: it still parses as a whole number, so the refusal
            // has to come from a limit on size and not from the type check.
            row("absurd amount") << u"months"_qs << u"{\"amountCents\": 9223372036854775807}"_qs << 422
                                 << u"O montante do pedido é demasiado alto."_qs;
            // A number in quotes is not converted. It gets the same sentence as the fractional
            // amount in the next row, since neither is a whole number of cents.
            row("amount as text") << u"months"_qs << u"{\"amountCents\": \"500000\"}"_qs << 422
                                  << u"Indique o montante do pedido."_qs;
            row("amount with cents fraction") << u"months"_qs << u"{\"amountCents\": 5000.5}"_qs << 422
                                              << u"Indique o montante do pedido."_qs;
            // 2 and 25 lie just outside the range of 3 to 24 months. The slot sets no month
            // limits, so these come from the defaults of ProductSeed and the rows depend on them.
            row("term too short") << u"months"_qs << u"{\"months\": 2}"_qs << 422
                                  << u"O prazo deve estar entre 3 e 24 meses."_qs;
            row("term too long") << u"months"_qs << u"{\"months\": 25}"_qs << 422
                                 << u"O prazo deve estar entre 3 e 24 meses."_qs;
            // Unlike 25 months, this value does not get the range sentence: it is treated as if no
            // usable term had been given.
            row("absurd term") << u"months"_qs << u"{\"months\": 9223372036854775807}"_qs << 422
                               << u"Indique o prazo em meses."_qs;
            row("inactive product") << u"inactive"_qs << u"{}"_qs << 422 << u"O produto escolhido não está activo."_qs;
            // The empty change leaves termDays out, and a product counted in days does not fall
            // back on the months of the request.
            row("day product without days") << u"days"_qs << u"{}"_qs << 422 << u"Indique o prazo em dias."_qs;
            row("day product within bounds") << u"days"_qs << u"{\"termDays\": 30}"_qs << 201 << QString();
            // 50 days is inside the product's 7 to 60, but the last tier ends at 45, so only the
            // tier rule fails. At 61, in the next row, both rules fail and both sentences are
            // expected, the range first.
            row("day product beyond its tiers") << u"days"_qs << u"{\"termDays\": 50}"_qs << 422
                                                << u"Nenhum escalão do produto cobre este prazo."_qs;
            row("day product beyond its days") << u"days"_qs << u"{\"termDays\": 61}"_qs << 422
                                               << u"[\"O prazo deve estar entre 7 e 60 dias.\", \"Nenhum escalão do produto cobre este prazo.\"]"_qs;
            row("ids that are no UUID") << u"months"_qs << u"{\"clientId\": \"CLI-2026-000001\", \"productId\": 7}"_qs
                                        << 422 << u"[\"clientId must be a UUID\", \"productId must be a UUID\"]"_qs;
            // The client id here is well formed, yet it gets the same sentence as a malformed one.
            // The order of the list matters, because JSON arrays compare in order: the null
            // product comes first here, while the row above has the client first.
            row("unknown ids") << u"months"_qs
                               << u"{\"clientId\": \"7d0f3c1e-8f55-4b53-9d0a-5b1f2b8d9a10\", \"productId\": null}"_qs
                               << 422 << u"[\"productId must be a UUID\", \"clientId must be a UUID\"]"_qs;
            row("notes that are no text") << u"months"_qs << u"{\"reason\": {\"a\": 1}}"_qs << 422
                                          << u"As notas do pedido devem ser texto até 2000 caracteres."_qs;
        }
    }

    // Seeds a new product for the row, sends one request for it as operator and checks the number
    // of stored requests on both paths, so a refusal that still wrote a row would fail.
    void creationFollowsTheProduct()
    {
        FETCH_SERVER(m_servers, server);
        QFETCH(QString, product);
        QFETCH(QString, change);
        QFETCH(int, status);
        QFETCH(QString, message);
        CreditWorld &w = world(server);
        // The limits are set here because the amount rows and their messages are built around
        // them; changing one means changing the other.
        ProductSeed seed;
        seed.minAmountCents = 100000;
        seed.maxAmountCents = 100000000;
        if (product == u"inactive") {
            seed.status = u"inactive"_qs;
        } else if (product == u"days") {
            seed.termUnit = u"days"_qs;
            seed.minTermDays = 7;
            seed.maxTermDays = 60;
            // The tiers stop at 45 days although the product allows 60. That gap is what the
            // 50-day row relies on.
            seed.rateTiers = QString::fromUtf8(R"([{"upTo": 15, "rateBps": 500}, {"upTo": 45, "rateBps": 900}])");
        }
        const QString productId = w.seed->product(w.token(u"manager"_qs), seed);
        Json body = requestBody(w.clientId, productId, 500000);
        // Replaces top-level keys and leaves the others as they were, so "{}" sends the valid
        // body. A null in the change is kept as an explicit null and does not remove the key.
        body.update(Json::parse(change.toStdString()));
        // Counts the whole table, which already holds requests from earlier rows, so only the
        // difference from this value means anything.
        const qint64 before = w.seed->rows(u"SELECT COUNT(*) AS n FROM requests"_qs, {})[0]["n"].get<qint64>();
        const JsonReply reply = createRequest(server, w.token(u"operator"_qs), body);
        QCOMPARE(reply.status, status);
        const qint64 after = w.seed->rows(u"SELECT COUNT(*) AS n FROM requests"_qs, {})[0]["n"].get<qint64>();
        if (status != 201) {
            QCOMPARE(after, before);   // nothing half-written
            // A leading bracket marks a list of sentences, compared as a JSON array with its
            // order; other texts are compared as the single message.
            if (message.startsWith(u'['))
                QCOMPARE(reply.body["message"], Json::parse(message.toStdString()));
            else
                QCOMPARE(reply.message(), message);
            return;
        }
        QCOMPARE(after, before + 1);
        // A term in days is stored with months set to 1 and the real length in term_days, so code
        // that reads months alone would take these 30 days for one month.
        if (product == u"days") {
            QCOMPARE(reply.body["months"], Json(1));
            QCOMPARE(reply.body["term_days"], Json(30));
            QCOMPARE(reply.body["term_unit"], Json("days"));
        }
    }

    void blockedAndArchivedClientsGetNoRequest_data() { addServerBackendRows(); }
    // A risk override of "reject" stops creation until a later "approve" replaces it, and an
    // archived client is refused for a reason of its own. Both are 422, while a role without the
    // right gets 403.
    void blockedAndArchivedClientsGetNoRequest()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = world(server);
        const QString blocked = w.seed->client(w.token(u"manager"_qs), u"Bento Mabunda"_qs);
        w.seed->riskOverride(w.organizationId, blocked, u"reject"_qs);
        JsonReply reply = createRequest(server, w.token(u"manager"_qs), requestBody(blocked, w.productId, 500000));
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), u"O cliente está bloqueado pela análise de risco. Registe uma decisão excepcional "
                                  "antes de criar o pedido."_qs);
        // This client was created a few lines above, so an absolute zero can be expected here
        // without a count taken beforehand.
        QCOMPARE(w.seed->rows(u"SELECT COUNT(*) AS n FROM requests WHERE client_id = ?"_qs, {blocked})[0]["n"], Json(0));
        // An exceptional "approve" decision recorded later lifts it.
        QTest::qWait(5);
        // The short wait before this call gives the two overrides different instants; with equal
        // ones it would be unclear which decision is the latest.
        w.seed->riskOverride(w.organizationId, blocked, u"approve"_qs);
        QCOMPARE(createRequest(server, w.token(u"manager"_qs), requestBody(blocked, w.productId, 500000)).status, 201);

        // The last argument seeds the client as archived. No risk override is recorded for this
        // one, so the refusal comes from the archiving alone.
        const QString archived = w.seed->client(w.token(u"manager"_qs), u"Carla Nhantumbo"_qs, true);
        reply = createRequest(server, w.token(u"manager"_qs), requestBody(archived, w.productId, 500000));
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), u"O cliente está arquivado: reactive-o antes de criar o pedido."_qs);
        // Analysts and guarantors may not create requests.
        reply = createRequest(server, w.token(u"analyst"_qs), requestBody(w.clientId, w.productId, 500000));
        QCOMPARE(reply.status, 403);
    }

    void listPutsOpenWorkFirst_data() { addServerBackendRows(); }
    // Uses a separate institution, since the exact total and the complete order of codes hold only
    // if no other slot's requests are in the list.
    void listPutsOpenWorkFirst()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution(u"Lista de Pedidos"_qs);
        CreditSeed seed(server);
        const QString product = seed.product(institution.accessToken);
        // The names are in alphabetical order and the amounts below rise with them (200000,
        // 400000, 600000), so the expected results for both sorts follow from the index.
        const QString clients[] = {seed.client(institution.accessToken, u"Dércio Langa"_qs),
                                   seed.client(institution.accessToken, u"Ester Muianga"_qs),
                                   seed.client(institution.accessToken, u"Fátima Chissano"_qs)};
        // This institution numbers its requests "SOL-…".
        seed.setting(institution.organizationId, u"sequences"_qs,
                     u"[{\"document\": \"Cliente\", \"prefix\": \"CL\"}, {\"document\": \"Pedido\", \"prefix\": \"SOL\"}]"_qs);
        // Keeps the bodies returned on creation, because the stage moves below need their id and
        // version.
        std::vector<Json> requests;
        for (int i = 0; i < 3; ++i) {
            const JsonReply reply = createRequest(server, institution.accessToken,
                                                  requestBody(clients[i], product, 200000 * (i + 1)));
            QCOMPARE(reply.status, 201);
            requests.push_back(reply.body);
            QTest::qWait(3);   // distinct instants
        }
        // Shows that the prefix is taken from the "Pedido" entry; the "Cliente" entry in the same
        // setting must not affect request codes.
        QVERIFY2(textOf(requests[0]["code"]).startsWith(u"SOL-"_qs), qPrintable(textOf(requests[0]["code"])));
        const QString first = textOf(requests[0]["code"]);
        const QString second = textOf(requests[1]["code"]);
        const QString third = textOf(requests[2]["code"]);
        // The newest change closes the second request: it goes after the open ones.
        JsonReply reply = moveStage(server, institution.accessToken, requests[1], u"rejected"_qs, u"Sem rendimento"_qs);
        QCOMPARE(reply.status, 200);
        QTest::qWait(3);
        // A new request already starts in "documentation", so this move only makes the first
        // request the most recently changed of the open ones.
        reply = moveStage(server, institution.accessToken, requests[0], u"documentation"_qs, u"Notas revistas"_qs);
        QCOMPARE(reply.status, 200);

        reply = server.api("GET", u"/requests"_qs, institution.accessToken);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["total"], Json(3));
        // The first request leads through its recent change and the third follows as the other
        // open one. The second was changed after the third was created, yet comes last because it
        // is rejected.
        QCOMPARE(codes(reply), QStringList({first, third, second}));
        reply = server.api("GET", u"/requests?limit=1&offset=1"_qs, institution.accessToken);
        // Offset 1 in the order first, third, second gives the third, so paging has to be applied
        // after the open-first ordering.
        QCOMPARE(codes(reply), QStringList({third}));
        reply = server.api("GET", u"/requests?sort=amount_cents&direction=asc"_qs, institution.accessToken);
        // An explicit sort replaces the open-first rule: the rejected second request now stands in
        // the middle.
        QCOMPARE(codes(reply), QStringList({first, second, third}));
        reply = server.api("GET", u"/requests?sort=name&direction=desc"_qs, institution.accessToken);
        QCOMPARE(codes(reply), QStringList({third, second, first}));   // Fátima, Ester, Dércio

        // The text in q goes into the URL as it stands, so it must already be percent-encoded;
        // found lists the codes in the default order.
        struct Search
        {
            QString q;
            QStringList found;
        };
        // Covers matches without accents or case, "+" as a space, a lower-case code, the product
        // name and the id. "%25" decodes to a percent sign, which must be searched for literally:
        // as a LIKE wildcard it would return all three requests. The last text decodes to a quote
        // followed by OR 1=1 and must also find nothing.
        for (const Search &search : std::vector<Search>{
                 {u"fatima"_qs, {third}},
                 {u"ESTER+MUIANGA"_qs, {second}},
                 {second.toLower(), {second}},
                 {u"neg%C3%B3cio"_qs, {first, third, second}},   // the product name, accents folded
                 {textOf(requests[0]["id"]), {first}},
                 {u"%25"_qs, {}},
                 {u"x%27%20OR%201=1--"_qs, {}}}) {
            reply = server.api("GET", u"/requests?q="_qs + search.q, institution.accessToken);
            QCOMPARE(reply.status, 200);
            QVERIFY2(codes(reply) == search.found, qPrintable(search.q + u" → "_qs + codes(reply).join(u", ")));
        }
    }

    void archiveNeedsAReasonAndAnOpenRequest_data() { addServerBackendRows(); }
    // Walks one request through the refusals and then the archiving. The refused calls leave its
    // version unchanged, so the version from creation is still good for the stage move that
    // follows them.
    void archiveNeedsAReasonAndAnOpenRequest()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = world(server);
        JsonReply reply = createRequest(server, w.token(u"operator"_qs), requestBody(w.clientId, w.productId, 500000));
        Json request = reply.body;
        const QString path = u"/requests/"_qs + textOf(request["id"]) + u"/archive"_qs;
        Json body = Json::object();
        body["reason"] = "Cliente desistiu";
        body["version"] = request["version"];
        // Reason and version are valid here, which leaves the operator's role as the cause of the
        // 403.
        reply = server.api("POST", path, w.token(u"operator"_qs), body, ServerHarness::newUuid());
        QCOMPARE(reply.status, 403);
        // The text is four characters long but only two without the spaces around it, and it is
        // refused as if no reason had been given.
        body["reason"] = " no ";
        reply = server.api("POST", path, w.token(u"analyst"_qs), body, ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), u"Indique o motivo do arquivamento."_qs);
        reply = moveStage(server, w.token(u"analyst"_qs), request, u"rejected"_qs, u"Documentos falsos"_qs);
        QCOMPARE(reply.status, 200);
        body["reason"] = "Cliente desistiu";
        // The move to "rejected" raised the version, so the one from creation would now be stale.
        // A rejected request can still be archived.
        body["version"] = reply.body["version"];
        reply = server.api("POST", path, w.token(u"analyst"_qs), body, ServerHarness::newUuid());
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["stage"], Json("archived"));
        QCOMPARE(reply.body["status"], Json("archived"));
        QCOMPARE(reply.body["reason"], Json("Cliente desistiu"));
        // With the current version in place, the next refusal can only be about the request being
        // archived already.
        body["version"] = reply.body["version"];
        reply = server.api("POST", path, w.token(u"manager"_qs), body, ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), u"O pedido já está arquivado."_qs);
        // Descending ids put the newest entry first. It is still the archiving, so the refused
        // second attempt added no later entry for this request.
        QCOMPARE(w.seed->rows(u"SELECT action FROM audit_log WHERE entity_id = ? ORDER BY id DESC"_qs,
                              {textOf(request["id"])})[0]["action"], Json("request.archived"));
        // Nothing moves out of the archive either.
        Json moved = Json::object();
        // Builds just the id and the current version by hand, because the request variable still
        // holds the version from creation.
        moved["id"] = textOf(request["id"]).toStdString();
        moved["version"] = body["version"];
        reply = moveStage(server, w.token(u"manager"_qs), moved, u"documentation"_qs, u"Reabrir"_qs);
        QCOMPARE(reply.status, 422);
    }

    void financialAnalysisIsCheckedWhole_data() { addServerBackendRows(); }
    // Checks in turn the stage, the role, the fields and the stored result. The same valid body is
    // used throughout, with only its version renewed after the stage move.
    void financialAnalysisIsCheckedWhole()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = world(server);
        JsonReply reply = createRequest(server, w.token(u"operator"_qs), requestBody(w.clientId, w.productId, 500000));
        Json request = reply.body;
        const QString path = u"/requests/"_qs + textOf(request["id"]) + u"/financial-analysis"_qs;
        // These figures are chosen for the last check: 100 - 80 - 50 is -30, which must be stored
        // as 0.
        Json valid = Json::parse(R"({"incomeCents": 100, "expensesCents": 80, "obligationsCents": 50,
                                     "opinion": "conditional", "creditHistory": "", "guarantees": ""})");
        valid["version"] = request["version"];
        reply = server.api("POST", path, w.token(u"analyst"_qs), valid, ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), u"A análise financeira só pode ser registada com o pedido em análise."_qs);

        request = moveStage(server, w.token(u"analyst"_qs), request, u"analysis"_qs).body;
        valid["version"] = request["version"];
        reply = server.api("POST", path, w.token(u"operator"_qs), valid, ServerHarness::newUuid());
        QCOMPARE(reply.status, 403);

        // One guarantee more than the limit of 20, each well formed by itself, so only the number
        // of them can cause the refusal.
        Json items = Json::array();
        for (int i = 0; i < 21; ++i)
            items.push_back(Json::parse(R"({"type": "other", "description": "Bem", "valueCents": 1})"));
        // The expected message is JSON because it may be one sentence or a list of them.
        struct Bad
        {
            Json change;
            Json message;
        };
        // The second entry breaks two fields at once and expects both sentences, so checking must
        // not stop at the first error. A type made of a space counts as missing, and an object is
        // not accepted in place of a list.
        const std::vector<Bad> bad{
            {Json::parse(R"({"incomeCents": -1})"),
             Json("Indique o rendimento em centavos, um número inteiro não negativo.")},
            {Json::parse(R"({"expensesCents": "80", "opinion": "bom"})"),
             Json::parse(R"(["Indique as despesas em centavos, um número inteiro não negativo.",
                             "Indique o parecer: favorável, condicionado ou desfavorável."])")},
            {Json{{"guaranteeItems", items}}, Json("Indique no máximo 20 garantias.")},
            {Json::parse(R"({"guaranteeItems": [{"type": " ", "description": "Casa", "valueCents": 5}]})"),
             Json("Cada garantia precisa de tipo, descrição e valor em centavos (número inteiro não negativo).")},
            {Json::parse(R"({"guaranteeItems": {"type": "house"}})"), Json("As garantias devem ser uma lista.")},
        };
        for (const Bad &entry : bad) {
            // Starts again from the valid body, so the fault of one entry cannot carry over into
            // the next.
            Json body = valid;
            body.update(entry.change);
            reply = server.api("POST", path, w.token(u"analyst"_qs), body, ServerHarness::newUuid());
            QCOMPARE(reply.status, 422);
            QCOMPARE(reply.body["message"], entry.message);
        }
        // The valid figures sent along with each faulty field must not have been stored either.
        QCOMPARE(w.seed->rows(u"SELECT COUNT(*) AS n FROM request_analyses WHERE request_id = ?"_qs,
                              {textOf(request["id"])})[0]["n"], Json(0));
        // Expenses above income leave no capacity, never a negative one.
        reply = server.api("POST", path, w.token(u"manager"_qs), valid, ServerHarness::newUuid());
        QCOMPARE(reply.status, 200);
        QCOMPARE(w.seed->rows(u"SELECT payment_capacity_cents AS c FROM request_analyses WHERE request_id = ?"_qs,
                              {textOf(request["id"])})[0]["c"], Json(0));
    }

    void hostileInputChangesNothing_data() { addServerBackendRows(); }
    // Sends malformed or oversized input to one new request and reads its row at the end. Stage
    // and version must be as they were on creation, which covers the whole series of calls at
    // once.
    void hostileInputChangesNothing()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = world(server);
        const JsonReply created = createRequest(server, w.token(u"operator"_qs), requestBody(w.clientId, w.productId, 500000));
        const QString stagePath = u"/requests/"_qs + textOf(created.body["id"]) + u"/stage"_qs;
        // A body that is not a JSON object gets 400, as does the bare string in the next call. An
        // object with a bad field, such as the stage given as a list, gets 422.
        JsonReply reply = server.api("PATCH", stagePath, w.token(u"manager"_qs), Json::array(), ServerHarness::newUuid());
        QCOMPARE(reply.status, 400);
        reply = server.api("POST", u"/requests"_qs, w.token(u"manager"_qs), Json("clientId"), ServerHarness::newUuid());
        QCOMPARE(reply.status, 400);
        Json body = Json::parse(R"({"stage": ["analysis"], "version": 1})");
        reply = server.api("PATCH", stagePath, w.token(u"manager"_qs), body, ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        body = Json::object();
        // \x27 is a single quote. A hex escape in C++ takes in all hex digits that follow it, so
        // the semicolon right after it is what ends it here.
        body["stage"] = "analysis\x27; DROP TABLE requests; --";
        body["version"] = 1;
        reply = server.api("PATCH", stagePath, w.token(u"manager"_qs), body, ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        body = Json::parse(R"({"stage": "rejected", "version": 1})");
        // One character over the limit of 2000 stated in the message.
        body["reason"] = std::string(2001, 'x');
        reply = server.api("PATCH", stagePath, w.token(u"manager"_qs), body, ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), u"O motivo deve ser um texto até 2000 caracteres."_qs);
        body = Json::parse(R"({"decision": "authorized", "version": 1})");
        // The ".." may be resolved on the way or taken literally, so two answers are accepted;
        // either way the authorization must not go through.
        reply = server.api("POST", u"/requests/../requests/"_qs + textOf(created.body["id"]) + u"/authorization"_qs,
                           w.token(u"manager"_qs), body, ServerHarness::newUuid());
        QVERIFY(reply.status == 404 || reply.status == 422);
        // Without an idempotency key no write runs.
        reply = server.api("PATCH", stagePath, w.token(u"manager"_qs), Json::parse(R"({"stage": "analysis", "version": 1})"));
        // The body alone would be a valid move at the right version, so the refusal is due to the
        // missing key.
        QCOMPARE(reply.status, 400);
        const Json stored = w.seed->rows(u"SELECT stage, version FROM requests WHERE id = ?"_qs, {textOf(created.body["id"])});
        QCOMPARE(stored[0]["stage"], Json("documentation"));
        QCOMPARE(stored[0]["version"], Json(1));
    }
};

// Creates the main function with a QCoreApplication, so no display is needed. The moc file is
// included after it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(RequestRecordsTest)
#include "request_records_test.moc"
