/*
 * Takes one credit request from creation to authorisation through the client's command classes,
 * with a real server answering. Three clients, one per role, share the work, and after each
 * accepted step the record is read back from the server so that the next command starts from its
 * current state. The order of steps matters: documentation, analysis, committee, approved, then
 * authorised. At the end the terms computed by the server are compared with worked figures.
 */
#include "member_client.h"
#include "request_fixture.h"

#include "core/domain/errors.h"
#include "features/credit/application/credit_commands.h"
#include "support/await.h"

using namespace testing_support;

// The whole credit road driven by the client's CreditCommands against the
// real server: what the screens send is what the server accepts, and the
// terms the stage forms show are the server's.
class CreditCommandsRoadTest : public QObject
{
    Q_OBJECT

private:
    static Json stored(ServerHarness &server, const CreditWorld &world, const QString &id)
    {
        // Searches the request list by id as a manager and takes the first match. If nothing is
        // found the result is a null Json, so the stage comparison that follows fails.
        const JsonReply reply = server.api("GET", u"/requests?q="_qs + id, world.token(u"manager"_qs));
        return reply.body["data"].empty() ? Json() : reply.body["data"][0];
    }

private slots:
    void theRoadThroughCreditCommands_data() { addServerBackendRows(); }
    void theRoadThroughCreditCommands()
    {
        // Local to the test, so each backend row gets its own pool. It must be declared before the
        // clients that use its server, because locals are destroyed in reverse order.
        ServerPool servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), false}};
        FETCH_SERVER(servers, server);
        CreditWorld w = openCreditWorld(server);
        MemberClient operatorClient(server, w.members.at(u"operator"_qs));
        MemberClient analystClient(server, w.members.at(u"analyst"_qs));
        MemberClient managerClient(server, w.members.at(u"manager"_qs));

        // The amount is in cents: 5000000 is 50.000,00, to be repaid in 12 instalments. Both
        // values come back in the terms at the end.
        const Outcome<Json> created = await(operatorClient.commands.createRequest(w.clientId, w.productId, 5000000, 12,
                                                                                  std::nullopt));
        QVERIFY2(created.ok(), qPrintable(created.errorText()));
        const QString id = textOf((*created.value)["id"]);
        Json record = stored(server, w, id);
        QCOMPARE(record["stage"], Json("documentation"));

        Outcome<Json> moved = await(analystClient.commands.changeStage(CreditCase::fromJson(record, false),
                                                                       u"analysis"_qs,
                                                                       u"Processo avançado pela operação"_qs));
        QVERIFY2(moved.ok(), qPrintable(moved.errorText()));
        record = stored(server, w, id);
        QCOMPARE(record["stage"], Json("analysis"));

        // Amounts are passed as typed in a form, with a dot for thousands and a comma for
        // decimals. Income less expenses and debt is 45.000 - 15.000 - 5.000 = 25.000,00, the
        // payment capacity of 2500000 cents checked below.
        Outcome<void> submitted = await(analystClient.commands.submitStage(
            u"financial-analysis"_qs, CreditCase::fromJson(record, false), {{u"opinion"_qs, u"favourable"_qs}},
            {{u"income"_qs, u"45.000,00"_qs}, {u"expenses"_qs, u"15.000,00"_qs}, {u"debt"_qs, u"5.000,00"_qs},
             {u"history"_qs, u"Sem incumprimentos"_qs}, {u"guarantees"_qs, u"Viatura"_qs}}));
        QVERIFY2(submitted.ok(), qPrintable(submitted.errorText()));
        record = stored(server, w, id);

        // Submitting the analysis does not replace this step: the move to the committee is its own
        // command. An empty note is accepted for it.
        moved = await(analystClient.commands.changeStage(CreditCase::fromJson(record, false), u"committee"_qs,
                                                         QString()));
        QVERIFY2(moved.ok(), qPrintable(moved.errorText()));
        record = stored(server, w, id);
        QCOMPARE(record["stage"], Json("committee"));

        // Here the submission itself moves the stage, with no changeStage call, and the conditions
        // are kept as the record's reason.
        submitted = await(analystClient.commands.submitStage(u"credit-approval"_qs, CreditCase::fromJson(record, false),
                                                             {{u"decision"_qs, u"approved"_qs}},
                                                             {{u"conditions"_qs, u"Seguro da viatura"_qs}}));
        QVERIFY2(submitted.ok(), qPrintable(submitted.errorText()));
        record = stored(server, w, id);
        QCOMPARE(record["stage"], Json("approved"));
        QCOMPARE(record["reason"], Json("Seguro da viatura"));

        // Authorising is for managers only.
        submitted = await(analystClient.commands.submitStage(u"credit-authorization"_qs,
                                                             CreditCase::fromJson(record, false), {}, {}));
        QCOMPARE(submitted.apiStatus(), 403);
        submitted = await(managerClient.commands.submitStage(u"credit-authorization"_qs,
                                                             CreditCase::fromJson(record, false),
                                                             {{u"approval"_qs, u"authorized"_qs}},
                                                             {{u"notes"_qs, u"Conforme o comité"_qs}}));
        QVERIFY2(submitted.ok(), qPrintable(submitted.errorText()));
        record = stored(server, w, id);
        // Authorising does not move the stage. It remains "approved" and a separate flag records
        // the authorisation.
        QCOMPARE(record["stage"], Json("approved"));
        QCOMPARE(record["authorized"], Json(true));

        const Outcome<StageTerms> terms = await(analystClient.commands.requestTerms(id));
        QVERIFY2(terms.ok(), qPrintable(terms.errorText()));
        QCOMPARE(terms.value->amountCents(), qint64(5000000));
        // At 3 % a month, 50.000,00 over 12 equal instalments costs about 5.023,104 each,
        // 60.277,25 in all, which leaves 10.277,25 of interest.
        QCOMPARE(terms.value->interestCents(), qint64(1027725));   // 36 % a year on the declining balance, 12 months
        QCOMPARE(terms.value->installmentCount(), qint64(12));
        // Without an analysis value_or gives a null Json, so the comparison fails cleanly instead
        // of reading an empty optional.
        QCOMPARE(terms.value->analysis().value_or(Json())["paymentCapacityCents"], Json(2500000));
        QCOMPARE(terms.value->clientRiskClass(), u"none"_qs);
    }
};

// QTEST_MAIN creates the application object before the test runs. The moc output must follow
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(CreditCommandsRoadTest)
#include "credit_commands_road_test.moc"
