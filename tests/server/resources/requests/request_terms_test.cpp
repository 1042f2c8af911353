/*
 * Creates a product and a request on a test server, reads the request's terms and compares the
 * whole reply with one built from a local run of loanSchedule on the same inputs. It then records
 * a financial analysis and reads the terms again to see it included. The local product is filled
 * from the same seed as the server's, so the two calculations can differ only in how the server
 * stores, reads or rounds the figures.
 */
#include "request_fixture.h"

#include "features/credit/domain/loan_schedule.h"

using namespace testing_support;

// GET "/requests/{id}/terms" against the real server on both databases:
// every figure agrees to the cent with the shared schedule routine run here
// on the same product, and the analysis and risk come with them.
class RequestTermsTest : public QObject
{
    Q_OBJECT

private:
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};
    CreditWorlds m_worlds;

    CreditWorld &world(ServerHarness &server) { return m_worlds.of(server); }

private slots:
    void termsAgreeWithTheSharedSchedule_data()
    {
        QTest::addColumn<ServerBackend>("backend");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("amountCents");
        QTest::addColumn<qint64>("months");
        // -1 stands for a term in months. The slot then leaves termDays out of the request and
        // expects null in the terms.
        QTest::addColumn<qint64>("termDays");
        QTest::addColumn<qint64>("interestCents");   // worked by hand; -1 where only the routine is compared
        for (const ServerBackend backend : {ServerBackend::Sqlite, ServerBackend::Postgres}) {
            const QByteArray suffix = backend == ServerBackend::Sqlite ? " sqlite" : " postgresql";
            auto row = [&](const char *name) -> QTestData & {
                const QByteArray rowName = QByteArray(name) + suffix;
                return QTest::newRow(rowName.constData()) << backend;
            };
            // Here a fixed interest figure is checked as well, so an error in the shared routine
            // cannot pass merely because both sides make it.
            row("declining balance, monthly") << u"declining"_qs << qint64(5000000) << qint64(12) << qint64(-1)
                                              << qint64(1027725);
            row("flat, weekly") << u"flat"_qs << qint64(1234567) << qint64(6) << qint64(-1) << qint64(-1);
            // 20 days falls in the tier up to 30 days at 500 basis points for the term: 100000 ×
            // 500 / 10000 = 5000 cents.
            row("tiered days") << u"tiered"_qs << qint64(100000) << qint64(1) << qint64(20) << qint64(5000);
        }
    }

    void termsAgreeWithTheSharedSchedule()
    {
        FETCH_SERVER(m_servers, server);
        QFETCH(QString, kind);
        QFETCH(qint64, amountCents);
        QFETCH(qint64, months);
        QFETCH(qint64, termDays);
        QFETCH(qint64, interestCents);
        CreditWorld &w = world(server);
        ProductSeed seed;
        seed.name = u"Produto "_qs + kind;
        // The rate of 450 goes with a rate period of "monthly", and the terms must report that
        // pair unchanged, whatever the field name annualRateBps suggests.
        if (kind == u"flat") {
            seed.interestMethod = u"flat"_qs;
            seed.paymentFrequency = u"weekly"_qs;
            seed.ratePeriod = u"monthly"_qs;
            seed.annualRateBps = 450;
        } else if (kind == u"tiered") {
            seed.termUnit = u"days"_qs;
            seed.minTermDays = 7;
            seed.maxTermDays = 60;
            seed.rateTiers = QString::fromUtf8(R"([{"upTo": 30, "rateBps": 500}, {"upTo": 60, "rateBps": 800}])");
        }
        const QString productId = w.seed->product(w.token(u"manager"_qs), seed);
        Json body = requestBody(w.clientId, productId, amountCents, months);
        if (termDays > 0)
            body["termDays"] = termDays;
        JsonReply reply = createRequest(server, w.token(u"operator"_qs), body);
        QCOMPARE(reply.status, 201);
        const Json request = reply.body;
        reply = server.api("GET", u"/requests/"_qs + textOf(request["id"]) + u"/terms"_qs, w.token(u"analyst"_qs));
        QCOMPARE(reply.status, 200);
        const Json terms = reply.body;

        // Copies the seed field by field. A new seed value that affects the schedule has to be
        // copied here too, or the comparison below will fail.
        ScheduleProduct product;
        product.termUnit = seed.termUnit;
        product.ratePeriod = seed.ratePeriod;
        product.interestMethod = seed.interestMethod;
        product.paymentFrequency = seed.paymentFrequency;
        product.annualRateBps = seed.annualRateBps;
        product.minMonths = seed.minMonths;
        product.maxMonths = seed.maxMonths;
        // readRateTiers expects an object holding the tiers under "rate_tiers", so the seed's bare
        // list is wrapped first.
        Json tiers = Json::object();
        tiers["rate_tiers"] = Json::parse(seed.rateTiers.toStdString());
        product.rateTiers = readRateTiers(tiers);
        const QDate today = QDate::currentDate();   // the tests run in Maputo's time zone
        // A term in days is passed as 1 month plus the number of days, so the months value is a
        // placeholder in that case.
        const std::optional<LoanSchedule> expected = loanSchedule(
            product, ScheduleRequest{amountCents, termDays > 0 ? 1 : months,
                                     termDays > 0 ? std::optional<qint64>(termDays) : std::nullopt, today});
        // The routine may return no schedule; this check has to come before the result is
        // dereferenced below.
        QVERIFY(expected);
        if (interestCents >= 0)
            QCOMPARE(expected->interestCents, interestCents);
        Json wanted = Json::object();
        wanted["clientName"] = "Amélia Cossa";
        wanted["clientCode"] = request["client_code"];
        wanted["productName"] = seed.name.toStdString();
        wanted["amountCents"] = amountCents;
        wanted["interestCents"] = expected->interestCents;
        wanted["totalCents"] = amountCents + expected->interestCents;
        wanted["installmentCount"] = expected->rows.size();
        wanted["firstInstallmentCents"] = expected->rows.front().totalCents();
        wanted["firstDueDate"] = expected->rows.front().dueDate.toString(Qt::ISODate).toStdString();
        // An empty Json is null, so the key must be present in the reply even for a term in
        // months.
        wanted["termDays"] = termDays > 0 ? Json(termDays) : Json();
        wanted["term"] = termDays > 0 ? termDays : months;
        wanted["termUnit"] = seed.termUnit.toStdString();
        // For tiers the terms show the rate of the matching tier, 500, with the period "term" in
        // place of the product's own rate and period.
        wanted["rateBps"] = kind == u"tiered" ? 500 : seed.annualRateBps;
        wanted["ratePeriod"] = kind == u"tiered" ? "term" : seed.ratePeriod.toStdString();
        wanted["kycState"] = "in_review";
        wanted["analysis"] = nullptr;
        wanted["clientRisk"] = Json::parse(R"({"label": "Sem histórico", "riskClass": "none", "reasons": []})");
        // Compares the complete text, so an extra or missing field fails as well as a wrong
        // figure, and a failure prints both sides.
        QCOMPARE(QString::fromStdString(terms.dump()), QString::fromStdString(wanted.dump()));

        // Once analysed, the terms carry the opinion and the payment capacity.
        const Json moved = moveStage(server, w.token(u"analyst"_qs), request, u"analysis"_qs).body;
        // The payment capacity follows from these figures: 900000 - 300000 - 100000 = 500000
        // cents.
        Json analysis = Json::parse(R"({"incomeCents": 900000, "expensesCents": 300000, "obligationsCents": 100000,
                                        "opinion": "conditional", "creditHistory": "", "guarantees": ""})");
        // The move to "analysis" returned a newer version than the one in request, and the
        // analysis must carry that one.
        analysis["version"] = moved["version"];
        QCOMPARE(server.api("POST", u"/requests/"_qs + textOf(moved["id"]) + u"/financial-analysis"_qs,
                            w.token(u"analyst"_qs), analysis, ServerHarness::newUuid()).status, 200);
        reply = server.api("GET", u"/requests/"_qs + textOf(request["id"]) + u"/terms"_qs, w.token(u"operator"_qs));
        QCOMPARE(reply.body["analysis"], Json::parse(R"({"opinion": "conditional", "paymentCapacityCents": 500000})"));
        // Another institution does not see them.
        const Institution other = server.registerInstitution(u"Sem Acesso"_qs);
        // The answer is 404 and not 403, so it does not reveal that the request exists.
        QCOMPARE(server.api("GET", u"/requests/"_qs + textOf(request["id"]) + u"/terms"_qs, other.accessToken).status, 404);
    }
};

// Runs the slots without a GUI; the moc output for the class above has to follow in the same
// source file.
QTEST_GUILESS_MAIN(RequestTermsTest)
#include "request_terms_test.moc"
