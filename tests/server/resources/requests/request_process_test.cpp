/*
 * Drives credit requests over HTTP and checks both the replies and the rows behind them. A test
 * takes the server for its data row, gets the shared world of that backend, creates requests of
 * its own and moves them with walk, moveStage and authorize. Fresh requests keep the counts of
 * notifications, history and audit rows exact, since those are read by request id. Policy settings
 * belong to the shared world, so the tests that change them end by putting the defaults back.
 */
#include "request_fixture.h"
#include "../clients/client_test_rig.h"

#include <QRegularExpression>

using namespace testing_support;

// The credit process against the real server on both databases: a request
// walks every stage, and each refusal of the role, maker-checker,
// escalation and dual-control rules comes with its status and sentence.
class RequestProcessTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the worlds, so it is destroyed after them: the worlds' seeds hold references
    // to the servers this pool hands out.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};
    CreditWorlds m_worlds;

    CreditWorld &world(ServerHarness &server) { return m_worlds.of(server); }

    // Keeps the order in which the object yields its keys, so comparing the result with a list
    // checks the order of the fields as well as their names.
    static QStringList keysOf(const Json &object)
    {
        QStringList keys;
        for (auto it = object.begin(); it != object.end(); ++it)
            keys << QString::fromStdString(it.key());
        return keys;
    }

    // "role:stage" or "role:stage:reason" moves, each on the latest copy.
    static Json walk(ServerHarness &server, const CreditWorld &world, Json request, const QStringList &moves)
    {
        // The split is on every colon and only the third part is used, so a reason containing a
        // colon would be cut short; such reasons go straight to moveStage. "analyst:committee" has
        // two parts and sends no reason at all.
        for (const QString &move : moves) {
            const QStringList parts = move.split(u':');
            const JsonReply reply = moveStage(server, world.token(parts[0]), request, parts[1],
                                              parts.size() > 2 ? parts[2] : QString());
            // A refused move ends the walk with a null Json after logging the reply. The
            // data-driven tests verify that the result is not null, so a failed preparation is not
            // mistaken for the refusal under test.
            if (reply.status != 200) {
                qWarning("move %s refused: %d %s", qPrintable(move), reply.status, reply.raw.constData());
                return Json();
            }
            // The reply carries the new version, which the next move must send. Reusing the first
            // copy would make the second move a conflict.
            request = reply.body;
        }
        return request;
    }

    // Title and recipient break ties between notifications created at the same time, so that tests
    // can pick entries by position. Filtering on the request id leaves out what other tests caused
    // in the shared world.
    Json notificationsOf(CreditWorld &world, const Json &request)
    {
        return world.seed->rows(u"SELECT recipient_membership_id AS recipient, title, category, route FROM notifications "
                                "WHERE record_id = ? ORDER BY created_at, title, recipient_membership_id"_qs,
                                {textOf(request["id"])});
    }

private slots:
    void aRequestWalksEveryStage_data() { addServerBackendRows(); }
    void aRequestWalksEveryStage()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = world(server);
        // 5000000 cents is 50 000,00, below the default escalation amount of 100 000, so the
        // analyst can approve this request further down.
        Json body = requestBody(w.clientId, w.productId, 5000000);
        body["purpose"] = "Compra de stock";
        JsonReply reply = createRequest(server, w.token(u"operator"_qs), body);
        QCOMPARE(reply.status, 201);
        Json request = reply.body;
        // The whole field list is compared in order, so adding, removing or moving a field in the
        // reply fails here even when the values are right.
        QCOMPARE(keysOf(request), QStringList({
            u"id"_qs, u"code"_qs, u"stage"_qs, u"status"_qs, u"version"_qs, u"client_id"_qs, u"client_name"_qs,
            u"client_code"_qs, u"product_id"_qs, u"product_name"_qs, u"currency"_qs, u"amount_cents"_qs, u"months"_qs,
            u"term_days"_qs, u"term_unit"_qs, u"reason"_qs, u"purpose"_qs, u"officer_name"_qs, u"created_by"_qs,
            u"created_by_name"_qs, u"approved_by_name"_qs, u"approved_at"_qs, u"authorized"_qs,
            u"authorized_by_name"_qs, u"authorized_at"_qs, u"loan_id"_qs, u"payments_count"_qs,
            u"settled_installments"_qs, u"total_installments"_qs, u"created_at"_qs, u"updated_at"_qs}));
        const QString code = textOf(request["code"]);
        QVERIFY2(QRegularExpression(u"^PED-\\d{4}-\\d{6}$"_qs).match(code).hasMatch(), qPrintable(code));
        QCOMPARE(request["stage"], Json("documentation"));
        QCOMPARE(request["status"], Json("documentation"));
        QCOMPARE(request["version"], Json(1));
        QCOMPARE(request["client_name"], Json("Amélia Cossa"));
        QCOMPARE(request["term_unit"], Json("months"));
        // The seeded product counts its term in months, so the request carries months and no term
        // in days.
        QVERIFY(request["term_days"].is_null());
        QCOMPARE(request["purpose"], Json("Compra de stock"));
        QCOMPARE(request["authorized"], Json(false));
        // The body names no officer, and the creator is expected to stand as one.
        QCOMPARE(request["officer_name"], request["created_by_name"]);
        QCOMPARE(textOf(request["created_by"]), w.members[u"operator"_qs].userId);

        request = walk(server, w, request, {u"analyst:analysis:Processo avançado pela operação"_qs});
        QCOMPARE(request["stage"], Json("analysis"));
        QCOMPARE(request["version"], Json(2));
        QCOMPARE(request["reason"], Json("Processo avançado pela operação"));

        Json analysis = Json::parse(R"({"incomeCents": 4500000, "expensesCents": 1500000, "obligationsCents": 500000,
            "opinion": "favourable", "creditHistory": "Sem incumprimentos", "guarantees": "Viatura",
            "guaranteeItems": [{"type": "vehicle", "description": "Toyota Hilux", "valueCents": 90000000,
                                "owner": "Amélia Cossa", "registration": "AAA-123-MC"}]})");
        // Saving an analysis is checked against the version like a stage move. It raises the
        // version from 2 to 3 but leaves the request in analysis.
        analysis["version"] = request["version"];
        reply = server.api("POST", u"/requests/"_qs + textOf(request["id"]) + u"/financial-analysis"_qs,
                           w.token(u"analyst"_qs), analysis, ServerHarness::newUuid());
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["stage"], Json("analysis"));
        QCOMPARE(reply.body["version"], Json(3));
        request = reply.body;
        const Json stored = w.seed->rows(u"SELECT payment_capacity_cents, opinion FROM request_analyses WHERE request_id = ?"_qs,
                                         {textOf(request["id"])});
        // Capacity is income less expenses and obligations: 4500000 - 1500000 - 500000 = 2500000
        // cents. The client sends only the three figures, so this value was worked out by the
        // server.
        QCOMPARE(stored[0]["payment_capacity_cents"], Json(2500000));
        QCOMPARE(w.seed->rows(u"SELECT type, owner FROM request_guarantee_items WHERE request_id = ?"_qs,
                              {textOf(request["id"])})[0]["owner"], Json("Amélia Cossa"));

        request = walk(server, w, request, {u"analyst:committee"_qs});
        QCOMPARE(request["stage"], Json("committee"));
        // The move to analysis stored a reason and this one sent none, so a move without a reason
        // clears the earlier one.
        QVERIFY(request["reason"].is_null());
        // Entering committee tells the analysts and managers, but not the analyst who moved it.
        Json notes = notificationsOf(w, request);
        QCOMPARE(notes.size(), std::size_t(1));
        QCOMPARE(textOf(notes[0]["recipient"]), w.members[u"manager"_qs].membershipId);
        QCOMPARE(notes[0]["title"], Json("Pedido em comité"));
        QCOMPARE(notes[0]["category"], Json("approval"));

        request = walk(server, w, request, {u"analyst:approved"_qs});
        QCOMPARE(request["stage"], Json("approved"));
        // The reply holds a name, while the world knows only ids, so the expected name is read
        // from the approver's membership row.
        QCOMPARE(request["approved_by_name"], w.seed->rows(u"SELECT name FROM memberships WHERE id = ?"_qs,
                                                           {w.members[u"analyst"_qs].membershipId})[0]["name"]);
        QVERIFY(!textOf(request["approved_at"]).isEmpty());
        notes = notificationsOf(w, request);
        QCOMPARE(notes.size(), std::size_t(2));
        QCOMPARE(textOf(notes[1]["recipient"]), w.members[u"operator"_qs].membershipId);   // the creator
        QCOMPARE(notes[1]["title"], Json("Pedido aprovado"));

        // The manager can authorise because the analyst approved: dual control asks for a
        // different person. The decision sets the authorized flag and leaves the stage at
        // approved.
        reply = authorize(server, w.token(u"manager"_qs), request, u"authorized"_qs, u"Conforme o comité"_qs);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["stage"], Json("approved"));
        QCOMPARE(reply.body["authorized"], Json(true));
        QVERIFY(!textOf(reply.body["authorized_by_name"]).isEmpty());
        // Creation gives version 1, then analysis 2, the financial analysis 3, committee 4,
        // approval 5 and the authorisation 6.
        QCOMPARE(reply.body["version"], Json(6));

        // Creation is recorded with a null origin, and the authorisation as a step from approved
        // to approved. The financial analysis changes no stage and leaves no row, so six versions
        // give five entries.
        const Json history = w.seed->rows(u"SELECT from_stage, to_stage FROM request_stage_history WHERE request_id = ? "
                                          "ORDER BY id"_qs, {textOf(request["id"])});
        QCOMPARE(history, Json::parse(R"([
            {"from_stage": null, "to_stage": "documentation"}, {"from_stage": "documentation", "to_stage": "analysis"},
            {"from_stage": "analysis", "to_stage": "committee"}, {"from_stage": "committee", "to_stage": "approved"},
            {"from_stage": "approved", "to_stage": "approved"}])"));
        const Json audit = w.seed->rows(u"SELECT action, entity_code FROM audit_log WHERE entity_id = ? ORDER BY id"_qs,
                                        {textOf(request["id"])});
        QStringList actions;
        for (const Json &entry : audit) {
            actions << textOf(entry["action"]);
            QCOMPARE(textOf(entry["entity_code"]), code);
        }
        // The audit has an entry for each of the six changes. The financial analysis has an action
        // of its own, while the authorisation is logged as request.stage, which accounts for the
        // last entry.
        QCOMPARE(actions, QStringList({u"request.create"_qs, u"request.stage"_qs, u"request.financial_analysis.saved"_qs,
                                       u"request.stage"_qs, u"request.stage"_qs, u"request.stage"_qs}));
    }

    // Each case names who creates the request, the moves that bring it to its starting point, and
    // then the one move that must be refused. Cases are built so that a single rule stands in the
    // way: amounts stay at 5 000,00 unless escalation is tested, and a manager acts where the role
    // must not be the obstacle.
    void stageMovesAreRefused_data()
    {
        QTest::addColumn<ServerBackend>("backend");
        QTest::addColumn<QString>("creator");
        QTest::addColumn<qint64>("amountCents");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        const QString noPermission = u"Não possui permissão para esta operação."_qs;
        const QString notAllowed = u"Esta mudança de etapa não é permitida."_qs;
        const QStringList toCommittee{u"analyst:analysis"_qs, u"analyst:committee"_qs};
        for (const ServerBackend backend : {ServerBackend::Sqlite, ServerBackend::Postgres}) {
            const QByteArray suffix = backend == ServerBackend::Sqlite ? " sqlite" : " postgresql";
            // Fills the backend column, so the values after it start at creator and must follow
            // the order of the columns above. The suffix keeps row names distinct: twelve cases on
            // two databases make 24 rows.
            auto row = [&](const char *name) -> QTestData & {
                const QByteArray rowName = QByteArray(name) + suffix;
                return QTest::newRow(rowName.constData()) << backend;
            };
            row("operator may not advance") << u"operator"_qs << qint64(500000) << QStringList() << u"operator"_qs
                                            << u"analysis"_qs << QString() << 403 << noPermission;
            row("operator may not reject") << u"operator"_qs << qint64(500000) << QStringList() << u"operator"_qs
                                           << u"rejected"_qs << u"Sem garantias"_qs << 403 << noPermission;
            // Moving to the stage the request is already in edits its notes. The operator who
            // created it may do that, as stageMovesThatPass shows, but an analyst may not.
            row("analyst may not edit the notes") << u"operator"_qs << qint64(500000) << QStringList() << u"analyst"_qs
                                                  << u"documentation"_qs << u"Montante solicitado: 5.000,00"_qs << 403
                                                  << noPermission;
            // The analyst carries the request to committee and the manager has the role to
            // approve, so having created it is the one thing against this move.
            row("creator approving") << u"manager"_qs << qint64(500000) << toCommittee << u"manager"_qs
                                     << u"approved"_qs << QString() << 403
                                     << u"maker-checker: o criador do pedido não o pode aprovar."_qs;
            // 10000000 cents is exactly 100 000,00, so the limit itself already needs a manager.
            // stageMovesThatPass has the other side, one cent less.
            row("escalation for an analyst") << u"operator"_qs << qint64(10000000) << toCommittee << u"analyst"_qs
                                             << u"approved"_qs << QString() << 403
                                             << u"Este montante exige aprovação de gestão."_qs;
            // The reason is not empty, yet it must count as missing: without the padding just two
            // letters are left, and spaces do not make up for them.
            row("rejection without a reason") << u"operator"_qs << qint64(500000) << QStringList() << u"analyst"_qs
                                              << u"rejected"_qs << u"  ok  "_qs << 422 << u"Indique o motivo da recusa."_qs;
            row("step back without a reason") << u"operator"_qs << qint64(500000) << QStringList{u"analyst:analysis"_qs}
                                              << u"analyst"_qs << u"documentation"_qs << QString() << 422
                                              << u"Indique o motivo do retrocesso."_qs;
            // A manager asks, so the answer is 422 for the path and not 403 for the role.
            row("skipping a stage") << u"operator"_qs << qint64(500000) << QStringList() << u"manager"_qs
                                    << u"committee"_qs << QString() << 422 << notAllowed;
            // A proper reason is given, so the refusal comes from the stage: a rejected request
            // stays closed even to a manager.
            row("out of rejected") << u"operator"_qs << qint64(500000)
                                   << QStringList{u"analyst:rejected:Sem garantias"_qs} << u"manager"_qs
                                   << u"documentation"_qs << u"Reaberto"_qs << 422 << notAllowed;
            // An approved request does not go back by a stage move, even with a reason. The way
            // back to committee is the decision "returned" on the authorisation route.
            row("out of approved") << u"operator"_qs << qint64(500000)
                                   << (toCommittee + QStringList{u"analyst:approved"_qs}) << u"manager"_qs
                                   << u"committee"_qs << u"Rever condições"_qs << 422 << notAllowed;
            // The Portuguese label is not a stage value. An unknown stage gets the same status and
            // sentence as a forbidden move.
            row("a stage that does not exist") << u"operator"_qs << qint64(500000) << QStringList() << u"manager"_qs
                                               << u"Aprovado"_qs << QString() << 422 << notAllowed;
            row("disbursement is not a stage move") << u"operator"_qs << qint64(500000) << toCommittee
                                                    << u"manager"_qs << u"disbursed"_qs << QString() << 422 << notAllowed;
        }
    }

    // Creation and the preparing walk are checked before the move under test, so a broken setup
    // fails on its own line. The stored stage and version are then compared with the copy from
    // before the refusal, which also catches a move that was refused but partly written.
    void stageMovesAreRefused()
    {
        FETCH_SERVER(m_servers, server);
        QFETCH(QString, creator);
        QFETCH(qint64, amountCents);
        QFETCH(QStringList, before);
        QFETCH(QString, actor);
        QFETCH(QString, stage);
        QFETCH(QString, reason);
        QFETCH(int, status);
        QFETCH(QString, message);
        CreditWorld &w = world(server);
        const JsonReply created = createRequest(server, w.token(creator), requestBody(w.clientId, w.productId, amountCents));
        QCOMPARE(created.status, 201);
        const Json request = walk(server, w, created.body, before);
        QVERIFY(!request.is_null());
        const JsonReply reply = moveStage(server, w.token(actor), request, stage, reason);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.message(), message);
        // Nothing changed.
        const Json stored = w.seed->rows(u"SELECT stage, version FROM requests WHERE id = ?"_qs, {textOf(request["id"])});
        QCOMPARE(stored[0]["stage"], request["stage"]);
        QCOMPARE(stored[0]["version"], request["version"]);
    }

    void stageMovesThatPass_data() { addServerBackendRows(); }
    void stageMovesThatPass()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = world(server);
        // Just below the escalation amount an analyst decides alone.
        JsonReply created = createRequest(server, w.token(u"operator"_qs), requestBody(w.clientId, w.productId, 9999999));
        // The path includes a step back from committee to analysis, accepted because it gives a
        // reason, and shows that manager and analyst can take turns on one request.
        Json request = walk(server, w, created.body, {u"analyst:analysis"_qs, u"analyst:committee"_qs,
                                                      u"analyst:analysis:Falta o extracto"_qs, u"manager:committee"_qs,
                                                      u"analyst:approved"_qs});
        QCOMPARE(request["stage"], Json("approved"));

        // The operator edits the notes of its request (same stage): only the reason changes.
        created = createRequest(server, w.token(u"operator"_qs), requestBody(w.clientId, w.productId, 500000));
        // Called directly because the text contains colons, which walk would take for separators.
        JsonReply reply = moveStage(server, w.token(u"operator"_qs), created.body, u"documentation"_qs,
                                    u"Montante solicitado: 5.000,00 MT\nPrazo: 12 meses"_qs);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["stage"], Json("documentation"));
        QCOMPARE(reply.body["reason"], Json("Montante solicitado: 5.000,00 MT\nPrazo: 12 meses"));
        QCOMPARE(reply.body["version"], Json(2));

        // A rejection tells the creator, with the reason.
        reply = moveStage(server, w.token(u"manager"_qs), reply.body, u"rejected"_qs, u"Rendimento insuficiente"_qs);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["stage"], Json("rejected"));
        const Json notes = notificationsOf(w, reply.body);
        // One notification in total: neither creating the request nor editing its notes told
        // anybody, so the only row is the rejection's.
        QCOMPARE(notes.size(), std::size_t(1));
        QCOMPARE(textOf(notes[0]["recipient"]), w.members[u"operator"_qs].membershipId);
        QCOMPARE(notes[0]["title"], Json("Pedido recusado"));
        // notificationsOf does not select the body, so it is read separately. Indexing the first
        // row is enough because the count above is one.
        QVERIFY(textOf(w.seed->rows(u"SELECT body FROM notifications WHERE record_id = ?"_qs,
                                    {textOf(reply.body["id"])})[0]["body"]).endsWith(u"Motivo: Rendimento insuficiente"_qs));
    }

    void aGuarantorOnlyMovesDocumentationOn_data() { addServerBackendRows(); }
    void aGuarantorOnlyMovesDocumentationOn()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = world(server);
        // The guarantor is not one of the world's three members, so walk cannot look the role up
        // and the moves below pass this token to moveStage directly.
        const QString guarantor = client_tests::memberToken(server, w.token(u"manager"_qs), u"guarantor"_qs);
        QVERIFY(!guarantor.isEmpty());
        const JsonReply created = createRequest(server, w.token(u"operator"_qs), requestBody(w.clientId, w.productId, 500000));
        JsonReply reply = moveStage(server, guarantor, created.body, u"analysis"_qs, u"Documentos recebidos"_qs);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["stage"], Json("analysis"));
        // Every attempt carries a usable reason and the current version, so 403 can only come from
        // the role. The list includes analysis, the request's present stage, so editing the notes
        // is refused too. As no attempt succeeds, the same copy serves for all four.
        for (const QString &stage : {u"committee"_qs, u"documentation"_qs, u"rejected"_qs, u"analysis"_qs}) {
            const JsonReply refused = moveStage(server, guarantor, reply.body, stage, u"Sem garantias"_qs);
            QCOMPARE(refused.status, 403);
        }
        QCOMPARE(createRequest(server, guarantor, requestBody(w.clientId, w.productId, 500000)).status, 403);
    }

    // The starting moves decide who approved, and that is what dual control looks at: rows ending
    // in manager:approved make the manager the approver, while those ending in analyst:approved
    // leave the manager free to authorise.
    void authorisationFollowsDualControl_data()
    {
        QTest::addColumn<ServerBackend>("backend");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("decision");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QStringList toCommittee{u"analyst:analysis"_qs, u"analyst:committee"_qs};
        for (const ServerBackend backend : {ServerBackend::Sqlite, ServerBackend::Postgres}) {
            const QByteArray suffix = backend == ServerBackend::Sqlite ? " sqlite" : " postgresql";
            auto row = [&](const char *name) -> QTestData & {
                const QByteArray rowName = QByteArray(name) + suffix;
                return QTest::newRow(rowName.constData()) << backend;
            };
            // The analyst is both the approver and without the right to authorise. The expected
            // sentence is the one about permission, so the role is judged before dual control.
            row("analyst authorising") << (toCommittee + QStringList{u"analyst:approved"_qs}) << u"analyst"_qs
                                       << u"authorized"_qs << 403 << u"Não possui permissão para esta operação."_qs;
            row("approver authorising") << (toCommittee + QStringList{u"manager:approved"_qs}) << u"manager"_qs
                                        << u"authorized"_qs << 403
                                        << u"O aprovador já votou: a autorização exige outra pessoa (duplo controlo)."_qs;
            // Returning a request counts as an authorisation decision as well, so the approver is
            // kept from it just as from authorising.
            row("approver returning") << (toCommittee + QStringList{u"manager:approved"_qs}) << u"manager"_qs
                                      << u"returned"_qs << 403
                                      << u"O aprovador já votou: a autorização exige outra pessoa (duplo controlo)."_qs;
            row("still in committee") << toCommittee << u"manager"_qs << u"authorized"_qs << 422
                                      << u"Só pedidos aprovados podem ser autorizados."_qs;
            // An analyst approved and a manager decides, so role, stage and dual control are all
            // satisfied and only the unknown decision is left to refuse.
            row("no decision") << (toCommittee + QStringList{u"analyst:approved"_qs}) << u"manager"_qs << u"maybe"_qs
                               << 422 << u"Indique a decisão: autorizar ou devolver o pedido."_qs;
        }
    }

    // The amount, 8 000,00, is below escalation, so an analyst's approval is possible in the rows
    // that need one. After the refusal the stored version must still be the one the walk ended
    // with.
    void authorisationFollowsDualControl()
    {
        FETCH_SERVER(m_servers, server);
        QFETCH(QStringList, before);
        QFETCH(QString, actor);
        QFETCH(QString, decision);
        QFETCH(int, status);
        QFETCH(QString, message);
        CreditWorld &w = world(server);
        const JsonReply created = createRequest(server, w.token(u"operator"_qs), requestBody(w.clientId, w.productId, 800000));
        const Json request = walk(server, w, created.body, before);
        QVERIFY(!request.is_null());
        const JsonReply reply = authorize(server, w.token(actor), request, decision);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.message(), message);
        QCOMPARE(w.seed->rows(u"SELECT version FROM requests WHERE id = ?"_qs, {textOf(request["id"])})[0]["version"],
                 request["version"]);
    }

    void authorisationReturnsOrHappensOnce_data() { addServerBackendRows(); }
    void authorisationReturnsOrHappensOnce()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = world(server);
        const JsonReply created = createRequest(server, w.token(u"operator"_qs), requestBody(w.clientId, w.productId, 800000));
        Json request = walk(server, w, created.body, {u"analyst:analysis"_qs, u"analyst:committee"_qs, u"analyst:approved"_qs});
        // No notes are sent, so the server's own sentence becomes the reason. The approval is
        // wiped along with the return, which means the request must be approved again before it
        // can be authorised.
        JsonReply reply = authorize(server, w.token(u"manager"_qs), request, u"returned"_qs);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["stage"], Json("committee"));
        QCOMPARE(reply.body["reason"], Json("Devolvido na autorização."));
        QVERIFY(reply.body["approved_by_name"].is_null());
        QVERIFY(reply.body["approved_at"].is_null());
        // Back in committee: the analysts are told again.
        const Json notes = notificationsOf(w, reply.body);
        // The request has already had a committee notice and an approval notice, so the last entry
        // is checked, not the first.
        QCOMPARE(notes.back()["title"], Json("Pedido em comité"));

        // Continues from the returned copy, because the return raised the version and the older
        // copy would conflict.
        request = walk(server, w, reply.body, {u"analyst:approved"_qs});
        reply = authorize(server, w.token(u"manager"_qs), request, u"authorized"_qs);
        QCOMPARE(reply.status, 200);
        // Sends the version from the successful authorisation, so the refusal is about deciding
        // twice and not about a stale copy.
        reply = authorize(server, w.token(u"manager"_qs), reply.body, u"authorized"_qs);
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), u"O pedido já foi autorizado."_qs);
    }

    void storedSettingsChangeThePolicy_data() { addServerBackendRows(); }
    void storedSettingsChangeThePolicy()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = world(server);
        // These go straight into the table of a running server, so the test also expects the
        // credit process to pick up the stored policy without a restart.
        w.seed->setting(w.organizationId, u"selfApproval"_qs, u"true"_qs);
        w.seed->setting(w.organizationId, u"dualControl"_qs, u"false"_qs);
        // The setting is in currency units while requests are in cents: 1000 stands for 100000
        // cents.
        w.seed->setting(w.organizationId, u"escalationAmount"_qs, u"1000"_qs);
        // One manager runs the whole road alone.
        JsonReply created = createRequest(server, w.token(u"manager"_qs), requestBody(w.clientId, w.productId, 5000000));
        // The amount, 50 000,00, is far above the new limit, but escalation asks for a manager and
        // a manager is acting. Self-approval lets the creator approve, and with dual control off
        // the same person can authorise.
        Json request = walk(server, w, created.body, {u"manager:analysis"_qs, u"manager:committee"_qs, u"manager:approved"_qs});
        QCOMPARE(request["stage"], Json("approved"));
        JsonReply reply = authorize(server, w.token(u"manager"_qs), request, u"authorized"_qs);
        QCOMPARE(reply.status, 200);
        // 1 000 MZN is now the escalation amount: 1 000,00 MT needs a manager, 999,99 MT does not.
        created = createRequest(server, w.token(u"operator"_qs), requestBody(w.clientId, w.productId, 100000));
        request = walk(server, w, created.body, {u"analyst:analysis"_qs, u"analyst:committee"_qs});
        // 100000 cents equals the lowered limit. Under the default of 100 000 the analyst could
        // have approved this amount, so the refusal proves that the stored value is in force.
        reply = moveStage(server, w.token(u"analyst"_qs), request, u"approved"_qs);
        QCOMPARE(reply.status, 403);
        QCOMPARE(reply.message(), u"Este montante exige aprovação de gestão."_qs);

        // Back to the defaults, as the other tests expect them.
        w.seed->setting(w.organizationId, u"selfApproval"_qs, u"false"_qs);
        w.seed->setting(w.organizationId, u"dualControl"_qs, u"true"_qs);
        w.seed->setting(w.organizationId, u"escalationAmount"_qs, u"100000"_qs);
    }

    // The policy as the settings screen saves it: through the batch write,
    // in the format that write accepts, read back by the credit process.
    void policySavedThroughTheSettingsBatch_data() { addServerBackendRows(); }
    // Unlike storedSettingsChangeThePolicy, which writes rows itself, this goes through the route.
    // It guards the agreement between the two sides: what the batch stores must be readable by the
    // code that decides on approvals.
    void policySavedThroughTheSettingsBatch()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = world(server);
        const auto save = [&](const Json &rows) {
            Json body = Json::object();
            body["settings"] = rows;
            body["reason"] = "Actualização de definições";
            return server.api("POST", u"/organization-settings/batch"_qs, w.token(u"manager"_qs), body,
                              ServerHarness::newUuid());
        };
        // Values go out as JSON booleans and numbers, not as JSON text the way CreditSeed::setting
        // takes them.
        const auto row = [](const char *key, Json value) {
            return Json::object({{"key", key}, {"value", std::move(value)}});
        };
        QCOMPARE(save(Json::array({row("selfApproval", true), row("dualControl", false),
                                   row("escalationAmount", 1000.5)}))
                     .status,
                 200);
        JsonReply created = createRequest(server, w.token(u"manager"_qs), requestBody(w.clientId, w.productId, 5000000));
        Json request = walk(server, w, created.body, {u"manager:analysis"_qs, u"manager:committee"_qs, u"manager:approved"_qs});
        QCOMPARE(request["stage"], Json("approved"));
        QCOMPARE(authorize(server, w.token(u"manager"_qs), request, u"authorized"_qs).status, 200);
        // 1 000,50 MZN with its cents: 1 000,50 MT needs a manager.
        created = createRequest(server, w.token(u"operator"_qs), requestBody(w.clientId, w.productId, 100050));
        request = walk(server, w, created.body, {u"analyst:analysis"_qs, u"analyst:committee"_qs});
        JsonReply reply = moveStage(server, w.token(u"analyst"_qs), request, u"approved"_qs);
        QCOMPARE(reply.status, 403);
        QCOMPARE(reply.message(), u"Este montante exige aprovação de gestão."_qs);

        // Self-approval switched off again: the creator may not approve.
        QCOMPARE(save(Json::array({row("selfApproval", false), row("dualControl", true),
                                   row("escalationAmount", 100000)}))
                     .status,
                 200);
        // The analyst makes the earlier moves and 5 000,00 is below the restored limit, so only
        // maker-checker can refuse the manager. The batch just saved also brings back the defaults
        // for the tests that follow.
        created = createRequest(server, w.token(u"manager"_qs), requestBody(w.clientId, w.productId, 500000));
        request = walk(server, w, created.body, {u"analyst:analysis"_qs, u"analyst:committee"_qs});
        reply = moveStage(server, w.token(u"manager"_qs), request, u"approved"_qs);
        QCOMPARE(reply.status, 403);
        QCOMPARE(reply.message(), u"maker-checker: o criador do pedido não o pode aprovar."_qs);
    }

    void staleVersionsAndForeignIds_data() { addServerBackendRows(); }
    // Keeps two copies of one request: created.body at version 1 and request at version 2. The
    // first half sends old or malformed versions and expects 409; the second half sends the right
    // version from another institution, so that ownership alone decides.
    void staleVersionsAndForeignIds()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = world(server);
        const JsonReply created = createRequest(server, w.token(u"operator"_qs), requestBody(w.clientId, w.productId, 500000));
        const Json request = walk(server, w, created.body, {u"analyst:analysis"_qs});
        const QString path = u"/requests/"_qs + textOf(request["id"]);
        // The copy read before the move is stale now.
        JsonReply reply = moveStage(server, w.token(u"analyst"_qs), created.body, u"committee"_qs);
        QCOMPARE(reply.status, 409);
        QCOMPARE(reply.message(), u"conflict: version"_qs);
        // A missing version, null, the text "2" and the decimal 2.0 are all treated as a conflict,
        // although the last two name the right number. Only a JSON integer is accepted as a
        // version.
        for (const char *bad : {R"({"stage": "committee"})", R"({"stage": "committee", "version": null})",
                                R"({"stage": "committee", "version": "2"})", R"({"stage": "committee", "version": 2.0})"}) {
            reply = server.api("PATCH", path + u"/stage"_qs, w.token(u"analyst"_qs), Json::parse(bad), ServerHarness::newUuid());
            QVERIFY2(reply.status == 409, bad);
        }
        // Version 1 is stale here too, so archiving follows the same rule as stage moves.
        reply = server.api("POST", path + u"/archive"_qs, w.token(u"analyst"_qs),
                           Json::parse(R"({"reason": "Duplicado", "version": 1})"), ServerHarness::newUuid());
        QCOMPARE(reply.status, 409);

        // Another institution's manager sees none of it.
        const Institution other = server.registerInstitution(u"Outra Instituição"_qs);
        Json body = Json::object();
        body["stage"] = "committee";
        body["version"] = request["version"];
        // The version is current and the caller is a manager of its own institution, yet the
        // answer is 404 and not 403, so it does not reveal that the request exists.
        QCOMPARE(server.api("PATCH", path + u"/stage"_qs, other.accessToken, body, ServerHarness::newUuid()).status, 404);
        // One body serves three routes: the reason is for archiving, the decision for the
        // authorisation and the figures with the opinion for the analysis. With the fields
        // present, a 404 cannot be mistaken for a validation error.
        body = Json::parse(R"({"decision": "authorized", "reason": "Duplicado", "incomeCents": 1, "expensesCents": 0,
                              "obligationsCents": 0, "opinion": "favourable"})");
        body["version"] = request["version"];
        for (const char *action : {"/archive", "/authorization", "/financial-analysis"}) {
            reply = server.api("POST", path + QLatin1String(action), other.accessToken, body, ServerHarness::newUuid());
            QVERIFY2(reply.status == 404, action);
        }
        // Searching by the exact id must find nothing either, so the list keeps to the caller's
        // institution.
        reply = server.api("GET", u"/requests?q="_qs + textOf(request["id"]), other.accessToken);
        QCOMPARE(reply.body["total"], Json(0));
        // Both ids are real UUIDs that belong to the first institution. The reply uses the wording
        // for malformed ids, so a foreign record looks no different from an invalid one.
        reply = createRequest(server, other.accessToken, requestBody(w.clientId, w.productId, 500000));
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.body["message"], Json::parse(R"(["clientId must be a UUID", "productId must be a UUID"])"));
        // Ids that are no UUID name no record.
        QCOMPARE(server.api("PATCH", u"/requests/PED-2026-000001/stage"_qs, w.token(u"manager"_qs), body,
                            ServerHarness::newUuid()).status, 404);
        // None of the refused calls above may have touched the request, so it must still be at
        // version 2.
        QCOMPARE(w.seed->rows(u"SELECT version FROM requests WHERE id = ?"_qs, {textOf(request["id"])})[0]["version"],
                 request["version"]);
    }
};

// Runs the tests on a QCoreApplication, without a display. The include after it is needed because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(RequestProcessTest)
#include "request_process_test.moc"
