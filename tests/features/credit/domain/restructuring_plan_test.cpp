/*
 * Follows a restructuring from the form's choices and texts to the request body that is sent.
 * RestructuringPlan::fromForm either throws an ApiFailure with a message for the user or returns a
 * plan, from which the tests read the new capital, the carried interest, the schedule and the
 * payload. Most cases go through planOf, which supplies the same loan and, by default, a half-paid
 * pair of installments. The day is handed to schedule and toPayload, so the dates are fixed.
 */
#include "core/domain/errors.h"
#include "features/credit/domain/restructuring_plan.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

using Texts = QMap<QString, QString>;

// The last day of January makes the month steps cross a short February, which shows up in the
// expected due dates.
const QDate kToday(2026, 1, 31);

// The id, months and status given here come back in the payload as the loan's identity and its
// earlier state.
CreditCase loanCase()
{
    return CreditCase::fromJson(Json::parse(R"({"id": "0b6e3a8c-4f2d-4c1b-9a7e-5d3c2b1a0f9e", "status": "overdue",
                                                "months": 6, "code": "CRE-2026-000001"})"),
                                true);
}

// Principal 1 000 + interest 100 twice; the first paid 1 050.
std::vector<Json> halfPaidInstallments()
{
    // Payments cover principal before interest: of the 1050 paid, 1000 is principal and 50 is
    // interest. That leaves 50 of interest here plus 1000 and 100 on the second installment, so
    // 1000 of principal and 150 of interest are owed.
    return {Json::parse(R"({"principal_cents": 1000, "interest_cents": 100, "paid_cents": 1050})"),
            Json::parse(R"({"principal_cents": 1000, "interest_cents": 100, "paid_cents": 0})")};
}

// Nothing is paid here, so a plan built on it has no past payment to show.
std::vector<Json> unpaidInstallments()
{
    return {Json::parse(R"({"principal_cents": 3000, "interest_cents": 300, "paid_cents": 0})")};
}

// Choices hold the selected options and texts the typed fields. A test that names no reason gets
// the hardship type.
RestructuringPlan planOf(const Texts &choices, const Texts &texts = {},
                         const std::vector<Json> &installments = halfPaidInstallments())
{
    return RestructuringPlan::fromForm(loanCase(), installments, choices, texts);
}

// Returns the keys in the object's own order, so the comparisons check that order as well as the
// names.
QStringList keysOf(const Json &object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

QList<qint64> column(const Json &schedule, const char *key)
{
    QList<qint64> values;
    for (const Json &row : schedule)
        values << row.at(key).get<qint64>();
    return values;
}

} // namespace

class RestructuringPlanTest : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data()
    {
        QTest::addColumn<Texts>("choices");
        QTest::addColumn<Texts>("texts");
        QTest::addColumn<bool>("noCapital");
        QTest::addColumn<QString>("message");
        // A missing, malformed or unusable term gives this one message, so the rows below differ
        // in their input and not in the expected text.
        const QString termMessage = u"Escolha o prazo do tipo de crédito para a reestruturação."_s;
        const QString graceRange = u"Indique uma carência entre 0 e 365 dias."_s;
        QTest::newRow("no term") << Texts{} << Texts{} << false << termMessage;
        // The term key is a list separated by colons, with the days first and the rate second; a
        // lone "30" gives no rate and is refused.
        QTest::newRow("a key of one part has no rate") << Texts{{u"term"_s, u"30"_s}} << Texts{} << false
                                                        << termMessage;
        // A rate that is no number is refused and not read as 0, since 0 is a valid rate.
        QTest::newRow("an unreadable rate") << Texts{{u"term"_s, u"30:abc:months:1"_s}} << Texts{} << false
                                            << termMessage;
        QTest::newRow("no days") << Texts{{u"term"_s, u"0:2.00:months:1"_s}} << Texts{} << false << termMessage;
        QTest::newRow("a negative rate") << Texts{{u"term"_s, u"30:-1.00:months:1"_s}} << Texts{} << false
                                         << termMessage;
        // The grace of 900 is out of range too, but the term is checked first and its message is
        // the one shown.
        QTest::newRow("term before grace") << Texts{} << Texts{{u"graceDays"_s, u"900"_s}} << false << termMessage;
        // The range applies whatever the type is; 366 is the first value above the limit.
        QTest::newRow("grace 366 even for hardship") << Texts{{u"term"_s, u"30:0.00:months:1"_s}}
                                                     << Texts{{u"graceDays"_s, u"366"_s}} << false << graceRange;
        QTest::newRow("negative grace") << Texts{{u"term"_s, u"30:0.00:months:1"_s}}
                                        << Texts{{u"graceDays"_s, u"-1"_s}} << false << graceRange;
        // 0 days lies within the general range, but the grace type needs at least one.
        QTest::newRow("grace type without days")
            << Texts{{u"term"_s, u"30:0.00:months:1"_s}, {u"reason"_s, u"grace"_s}} << Texts{{u"graceDays"_s, u"0"_s}}
            << false << u"Indique quantos dias o cliente fica sem pagar."_s;
        // Surrounding spaces do not count towards the length: 9 characters typed leave 5 after
        // trimming, one short of the 6 needed.
        QTest::newRow("waiver with five letters")
            << Texts{{u"term"_s, u"30:0.00:months:1"_s}, {u"reason"_s, u"waiver"_s}}
            << Texts{{u"justification"_s, u"  abcde  "_s}} << false << u"Indique o motivo do perdão de juros e mora."_s;
        QTest::newRow("nothing left to restructure") << Texts{{u"term"_s, u"30:0.00:months:1"_s}} << Texts{} << true
                                                      << u"O crédito seleccionado não tem capital em dívida para reestruturar."_s;
    }
    void refusals()
    {
        // The alias keeps the comma of QMap<QString, QString> out of the macro, which would
        // otherwise take it as a separator.
        QFETCH(Texts, choices);
        QFETCH(Texts, texts);
        QFETCH(bool, noCapital);
        QFETCH(QString, message);
        // One installment with its principal of 1000 fully paid leaves nothing to restructure,
        // although the form itself is valid.
        const std::vector<Json> installments =
            noCapital ? std::vector<Json>{Json::parse(R"({"principal_cents": 1000, "paid_cents": 1000})")}
                      : halfPaidInstallments();
        // The plan must be refused by an exception. If planOf returns, QFAIL marks the row as
        // failed, because without it a missing check would go unnoticed.
        try {
            planOf(choices, texts, installments);
            QFAIL("the plan was accepted");
        } catch (const ApiFailure &failure) {
            QCOMPARE(failure.message(), message);
            // A refusal by the form carries status 0, so the message is what tells one case from
            // another.
            QCOMPARE(failure.status(), 0);
        }
    }

    void accepted_data()
    {
        QTest::addColumn<Texts>("choices");
        QTest::addColumn<Texts>("texts");
        // Zero is the lowest rate allowed; the refused rows show -1.00 failing.
        QTest::newRow("rate 0 passes") << Texts{{u"term"_s, u"30:0.00:months:1"_s}} << Texts{};
        // Six letters remain after trimming, exactly the minimum.
        QTest::newRow("six letters of waiver pass")
            << Texts{{u"term"_s, u"30:0.00:months:1"_s}, {u"reason"_s, u"waiver"_s}}
            << Texts{{u"justification"_s, u" abcdef "_s}};
        // Text that is no number counts as 0 days, which suits a plan that is not of the grace
        // type.
        QTest::newRow("unreadable grace reads 0") << Texts{{u"term"_s, u"30:1.00:months:1"_s}}
                                                  << Texts{{u"graceDays"_s, u"doze"_s}};
        // 365 is the last accepted value, so the upper limit is inclusive.
        QTest::newRow("grace 365") << Texts{{u"term"_s, u"30:1.00:months:1"_s}, {u"reason"_s, u"grace"_s}}
                                   << Texts{{u"graceDays"_s, u"365"_s}};
    }
    void accepted()
    {
        QFETCH(Texts, choices);
        QFETCH(Texts, texts);
        const RestructuringPlan plan = planOf(choices, texts);
        // Each row's term key starts with 30 days and none chooses a frequency, so the monthly
        // default is checked too.
        QCOMPARE(plan.termDays, 30);
        QCOMPARE(plan.frequency, u"monthly"_s);
    }

    void capitalAndCarriedInterestByType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("newCapital");
        QTest::addColumn<qint64>("carried");
        QTest::addColumn<double>("effectiveRate");
        QTest::addColumn<QList<qint64>>("interest");
        // Paid so far: principal 1 000, interest 50; owed 1 000 + 150.
        QTest::newRow("renewal capitalises the interest") << u"renewal"_s << qint64(1150) << qint64(0) << 2.0
                                                         << QList<qint64>{50, 23, 12}; // 2 % of 1 150, then of 575 (11.5)
        // The capital stays at 1000 and the unpaid 150 is added to the first new row, on top of 2
        // percent of 1000. The second row pays 2 percent of the remaining 500.
        QTest::newRow("hardship carries it into the first new row") << u"hardship"_s << qint64(1000) << qint64(150)
                                                                   << 2.0 << QList<qint64>{50, 20 + 150, 10};
        // The 150 is dropped and the rate becomes 0, even though the chosen term says 2.00.
        QTest::newRow("waiver drops interest altogether") << u"waiver"_s << qint64(1000) << qint64(0) << 0.0
                                                         << QList<qint64>{50, 0, 0};
    }
    void capitalAndCarriedInterestByType()
    {
        QFETCH(QString, type);
        QFETCH(qint64, newCapital);
        QFETCH(qint64, carried);
        QFETCH(double, effectiveRate);
        QFETCH(QList<qint64>, interest);
        // The justification is there for the waiver row, which would be refused without it; the
        // same form then serves all three types.
        const RestructuringPlan plan = planOf({{u"term"_s, u"60:2.00:months:2"_s}, {u"reason"_s, type}},
                                              {{u"justification"_s, u"Aprovado pela direcção"_s}});
        // The position splits the loan into 1050 paid and 1150 owed, each as principal followed by
        // interest. It is the same for every type, because the type changes only what is done with
        // the debt.
        QCOMPARE(plan.position, (LoanPosition{1000, 50, 1000, 150}));
        QCOMPARE(plan.newCapitalCents, newCapital);
        QCOMPARE(plan.carriedInterestCents, carried);
        QCOMPARE(plan.effectiveRate(), effectiveRate);
        const Json schedule = plan.schedule(kToday);
        // The opening row stands for what was paid; the new rows follow it.
        QCOMPARE(column(schedule, "number"), (QList<qint64>{1, 2, 3}));
        QCOMPARE(column(schedule, "interestCents"), interest);
        QCOMPARE(schedule.front().at("principalCents").get<qint64>(), 1000);
        // The opening row is dated on the day passed in, not on the day of the earlier payment.
        QCOMPARE(schedule.front().at("dueDate").get<std::string>(), std::string("2026-01-31"));
        qint64 newPrincipal = 0;
        // Starts at 1 to skip the opening row, whose principal is already repaid and is not part
        // of the new capital.
        for (std::size_t i = 1; i < schedule.size(); ++i)
            newPrincipal += schedule[i].at("principalCents").get<qint64>();
        QCOMPARE(newPrincipal, newCapital);
    }

    void withoutPrincipalPaidTheNewRowsStartAtOne()
    {
        const RestructuringPlan plan =
            planOf({{u"term"_s, u"90:2.00:months:3"_s}}, {}, unpaidInstallments());
        const Json schedule = plan.schedule(kToday);
        // With no principal paid there is no opening row, so number 1 is the first new payment.
        QCOMPARE(column(schedule, "number"), (QList<qint64>{1, 2, 3}));
        QCOMPARE(column(schedule, "principalCents"), (QList<qint64>{1000, 1000, 1000}));
        // 2 percent of 3000, 2000 and 1000 gives 60, 40 and 20, and the unpaid 300 goes on the
        // first row.
        QCOMPARE(column(schedule, "interestCents"), (QList<qint64>{60 + 300, 40, 20}));
        // One month after 31 January runs past the end of February 2026 to 3 March.
        QCOMPARE(schedule[0].at("dueDate").get<std::string>(), std::string("2026-03-03"));
    }

    void wholeTermRateFromATierOption()
    {
        // The word "term" appears three times with separate roles: the key of the chosen term, the
        // code of the rate basis, and the type of restructuring.
        const RestructuringPlan plan = planOf(
            {{u"term"_s, u"90:5.00:months:3"_s}, {u"rateBasis"_s, u"term"_s}, {u"reason"_s, u"term"_s}}, {},
            unpaidInstallments());
        QCOMPARE(plan.rateBasis, RestructuringRateBasis::WholeTerm);
        // 5 % of 3 000 once, 50 a row, the unpaid 300 on the first.
        QCOMPARE(column(plan.schedule(kToday), "interestCents"), (QList<qint64>{350, 50, 50}));
    }

    void reason()
    {
        // Without a justification the reason is the label of the type alone, here the default one.
        QCOMPARE(planOf({{u"term"_s, u"30:1.00:months:1"_s}}).reason(), u"Dificuldade temporária"_s);
        // A justification is trimmed and joined to the label with a dash; the 15 days are needed
        // for the grace type to be accepted.
        QCOMPARE(planOf({{u"term"_s, u"30:1.00:months:1"_s}, {u"reason"_s, u"grace"_s}},
                        {{u"graceDays"_s, u"15"_s}, {u"justification"_s, u"Cheias em Chókwè "_s}})
                     .reason(),
                 u"Período de carência — Cheias em Chókwè"_s);
    }

    void payload()
    {
        // Choosing "single" replaces the monthly default, so the 45 days end in one payment even
        // though the months still count as 2.
        const RestructuringPlan plan =
            planOf({{u"term"_s, u"45:2.00:months:2"_s}, {u"reason"_s, u"hardship"_s}, {u"frequency"_s, u"single"_s}},
                   {{u"graceDays"_s, u"10"_s}});
        const Json body = plan.toPayload(kToday);
        QCOMPARE(keysOf(body), (QStringList{u"loanId"_s, u"reason"_s, u"previousSnapshot"_s, u"newSnapshot"_s}));
        QCOMPARE(body["loanId"], Json("0b6e3a8c-4f2d-4c1b-9a7e-5d3c2b1a0f9e"));
        QCOMPARE(body["reason"], Json("Dificuldade temporária"));
        // The balance is the outstanding principal plus the unpaid interest, 1000 + 150 = 1150,
        // while principalCents keeps the original 2000.
        QCOMPARE(body["previousSnapshot"].dump(),
                 std::string(R"({"principalCents":2000,"outstandingPrincipalCents":1000,"unpaidInterestCents":150,)"
                             R"("balanceCents":1150,"months":6,"status":"overdue"})"));
        // A reference into body, valid as long as body lives.
        const Json &next = body["newSnapshot"];
        QCOMPARE(keysOf(next), (QStringList{u"principalCents"_s, u"newCapitalCents"_s, u"carriedInterestCents"_s,
                                            u"months"_s, u"termDays"_s, u"monthlyRate"_s, u"rateBasis"_s,
                                            u"paymentFrequency"_s, u"graceDays"_s, u"adjustmentType"_s,
                                            u"schedule"_s}));
        // The original principal is repeated here, and the amount actually restructured has its
        // own key.
        QCOMPARE(next["principalCents"], Json(2000));
        QCOMPARE(next["newCapitalCents"], Json(1000));
        QCOMPARE(next["carriedInterestCents"], Json(150));
        QCOMPARE(next["months"], Json(2)); // 45 days: two months begun
        QCOMPARE(next["termDays"], Json(45));
        // The type is checked apart from the value, because a JSON integer 2 would also read back
        // as 2.0.
        QVERIFY(next["monthlyRate"].is_number_float());
        QCOMPARE(next["monthlyRate"].get<double>(), 2.0);
        QCOMPARE(next["rateBasis"], Json("monthly"));
        QCOMPARE(next["paymentFrequency"], Json("single"));
        QCOMPARE(next["graceDays"], Json(10));
        QCOMPARE(next["adjustmentType"], Json("hardship"));
        // Opening row today, then one payment 45 days after the 10 days of grace;
        // 2 % a month over 45 days on 1 000 is 30, plus the 150 carried.
        QCOMPARE(next["schedule"].dump(),
                 std::string(R"([{"number":1,"dueDate":"2026-01-31","principalCents":1000,"interestCents":50},)"
                             R"({"number":2,"dueDate":"2026-03-27","principalCents":1000,"interestCents":180}])"));
    }

    void waiverSendsNoRate()
    {
        // The term offers 3.00, but a waiver must send 0 both as the rate and as carried interest.
        const Json body = planOf({{u"term"_s, u"60:3.00:months:2"_s}, {u"reason"_s, u"waiver"_s}},
                                 {{u"justification"_s, u"Falecimento do cônjuge"_s}})
                              .toPayload(kToday);
        QCOMPARE(body["newSnapshot"]["monthlyRate"].get<double>(), 0.0);
        QCOMPARE(body["newSnapshot"]["carriedInterestCents"], Json(0));
        QCOMPARE(body["reason"], Json("Perdão de juros e mora — Falecimento do cônjuge"));
        // Row 1 is skipped because it is the opening row and keeps the 50 of interest already
        // paid; the waiver affects the rows after it.
        for (const Json &row : body["newSnapshot"]["schedule"])
            if (row["number"].get<int>() > 1)
                QCOMPARE(row["interestCents"], Json(0));
    }
};

QTEST_GUILESS_MAIN(RestructuringPlanTest)
#include "restructuring_plan_test.moc"
