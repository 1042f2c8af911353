/*
 * Checks what a stage form shows from the terms record of a credit process. StageTerms is built
 * over the JSON and its accessors turn raw values into Portuguese labels, whole amounts in cents
 * and optional parts. Absent values and numbers of odd shape are expected to give a default rather
 * than an error. The due date is the exception, as a value of the wrong type there must throw. The
 * data slots feed one small record per row into a fresh StageTerms.
 */
#include "core/domain/errors.h"
#include "features/credit/domain/stage_terms.h"

#include <QTest>

class StageTermsTest : public QObject
{
    Q_OBJECT

private slots:
    void termLabel_data();
    void termLabel();
    void rateLabel_data();
    void rateLabel();
    void riskLabel_data();
    void riskLabel();
    void labelsOfStates_data();
    void labelsOfStates();
    void amountsAreRoundedNumbers();
    void missingKeysTakeDefaults();
    void firstDueDate();
};

void StageTermsTest::termLabel_data()
{
    QTest::addColumn<QString>("terms");
    QTest::addColumn<QString>("label");
    QTest::newRow("one day") << R"({"termDays": 1})" << QStringLiteral("1 dia");
    // termDays has the first word when it is above zero. The rows below give it as 0 and as null,
    // and then term and termUnit are used, with months standing in for an absent or unknown unit.
    QTest::newRow("days win over the term") << R"({"termDays": 45, "term": 2, "termUnit": "months"})"
                                            << QStringLiteral("45 dias");
    QTest::newRow("zero days falls to months") << R"({"termDays": 0, "term": 6, "termUnit": "months"})"
                                               << QStringLiteral("6 meses");
    QTest::newRow("null days, one month") << R"({"termDays": null, "term": 1})" << QStringLiteral("1 mês");
    QTest::newRow("one week") << R"({"term": 1, "termUnit": "weeks"})" << QStringLiteral("1 semana");
    QTest::newRow("weeks") << R"({"term": 12, "termUnit": "weeks"})" << QStringLiteral("12 semanas");
    QTest::newRow("days as unit") << R"({"term": 30, "termUnit": "days"})" << QStringLiteral("30 dias");
    // Text is read as a number and halves go up: 29.5 becomes 30.
    QTest::newRow("days as text rounded") << R"({"termDays": "29.5"})" << QStringLiteral("30 dias");
    QTest::newRow("unknown unit reads months") << R"({"term": 3, "termUnit": "years"})" << QStringLiteral("3 meses");
    QTest::newRow("nothing") << R"({})" << QStringLiteral("0 meses");
}

void StageTermsTest::termLabel()
{
    QFETCH(QString, terms);
    QFETCH(QString, label);
    QCOMPARE(StageTerms(Json::parse(terms.toStdString())).termLabel(), label);
}

void StageTermsTest::rateLabel_data()
{
    QTest::addColumn<QString>("terms");
    QTest::addColumn<QString>("label");
    QTest::newRow("whole term") << R"({"rateBps": 1250, "ratePeriod": "term"})" << QStringLiteral("12,50% no período");
    // Basis points are rounded to a whole number before they are shown: 250.4 becomes 250 and
    // reads 2,50.
    QTest::newRow("monthly, rounded bps") << R"({"rateBps": 250.4, "ratePeriod": "monthly"})"
                                          << QStringLiteral("2,50% ao mês");
    // The annual rate is shown as it is, not divided into months: 2400 bps is 24,00% ao ano. A
    // record without a period gets this wording too.
    QTest::newRow("annual") << R"({"rateBps": 2400, "ratePeriod": "annual"})" << QStringLiteral("24,00% ao ano");
    QTest::newRow("no period reads annual") << R"({"rateBps": "5"})" << QStringLiteral("0,05% ao ano");
    QTest::newRow("nothing") << R"({})" << QStringLiteral("0,00% ao ano");
}

void StageTermsTest::rateLabel()
{
    QFETCH(QString, terms);
    QFETCH(QString, label);
    QCOMPARE(StageTerms(Json::parse(terms.toStdString())).rateLabel(), label);
}

void StageTermsTest::riskLabel_data()
{
    QTest::addColumn<QString>("terms");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("riskClass");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<QStringList>("reasons");
    QTest::newRow("label and score")
        << R"({"clientRisk": {"label": "Bom", "score": 82, "riskClass": "good", "reasons": ["Pagamentos em dia"]}})"
        << QStringLiteral("Bom (82/100)") << QStringLiteral("good") << false
        << QStringList{QStringLiteral("Pagamentos em dia")};
    // A missing label is replaced but the score still follows it. The class, not the score, goes
    // with the warning: "bad" and "blocked" raise it, "good" and "none" do not.
    QTest::newRow("score without label")
        << R"({"clientRisk": {"score": 40, "riskClass": "bad"}})" << QStringLiteral("Sem histórico (40/100)")
        << QStringLiteral("bad") << true << QStringList{};
    // Without a score there is no bracket after the label. The number 3 among the reasons is kept,
    // as the text "3".
    QTest::newRow("blocked warns") << R"({"clientRisk": {"label": "Bloqueado", "riskClass": "blocked",
                                       "reasons": ["Crédito abatido", 3]}})"
                                   << QStringLiteral("Bloqueado") << QStringLiteral("blocked") << true
                                   << QStringList{QStringLiteral("Crédito abatido"), QStringLiteral("3")};
    // A clientRisk that is a plain text counts as no risk record at all, so even the word "bad"
    // gives the class "none" and no warning.
    QTest::newRow("risk not an object") << R"({"clientRisk": "bad"})" << QStringLiteral("Sem histórico")
                                        << QStringLiteral("none") << false << QStringList{};
}

void StageTermsTest::riskLabel()
{
    QFETCH(QString, terms);
    QFETCH(QString, label);
    QFETCH(QString, riskClass);
    QFETCH(bool, warning);
    QFETCH(QStringList, reasons);
    const StageTerms stageTerms(Json::parse(terms.toStdString()));
    QCOMPARE(stageTerms.clientRiskLabel(), label);
    QCOMPARE(stageTerms.clientRiskClass(), riskClass);
    QCOMPARE(stageTerms.clientRiskWarning(), warning);
    QCOMPARE(stageTerms.clientRiskReasons(), reasons);
}

void StageTermsTest::labelsOfStates_data()
{
    QTest::addColumn<QString>("terms");
    QTest::addColumn<QString>("kyc");
    QTest::addColumn<QString>("opinion");
    QTest::addColumn<bool>("hasAnalysis");
    QTest::newRow("verified, favourable")
        << R"({"kycState": "verified", "analysis": {"opinion": "favourable"}})" << QStringLiteral("Verificada")
        << QStringLiteral("Favorável") << true;
    QTest::newRow("expired, conditional")
        << R"({"kycState": "expired", "analysis": {"opinion": "conditional"}})"
        << QStringLiteral("Documento expirado") << QStringLiteral("Favorável com condições") << true;
    QTest::newRow("in review, unfavourable")
        << R"({"kycState": "in_review", "analysis": {"opinion": "unfavourable"}})" << QStringLiteral("Em revisão")
        << QStringLiteral("Desfavorável") << true;
    // An empty analysis object still counts as an analysis, though its opinion reads the same as
    // when there is none. With null in its place analysis() is empty. An absent kycState reads as
    // in review.
    QTest::newRow("analysis without opinion") << R"({"analysis": {}})" << QStringLiteral("Em revisão")
                                              << QStringLiteral("Sem análise financeira") << true;
    QTest::newRow("no analysis") << R"({"analysis": null})" << QStringLiteral("Em revisão")
                                 << QStringLiteral("Sem análise financeira") << false;
}

void StageTermsTest::labelsOfStates()
{
    QFETCH(QString, terms);
    QFETCH(QString, kyc);
    QFETCH(QString, opinion);
    QFETCH(bool, hasAnalysis);
    const StageTerms stageTerms(Json::parse(terms.toStdString()));
    QCOMPARE(stageTerms.kycLabel(), kyc);
    QCOMPARE(stageTerms.opinionLabel(), opinion);
    QCOMPARE(stageTerms.analysis().has_value(), hasAnalysis);
}

void StageTermsTest::amountsAreRoundedNumbers()
{
    // The cents come in as a number, a text and a fraction: "1350.5" rounds to 1351, 1501350.49 to
    // 1501350, and the unreadable "abc" gives 0.
    const StageTerms terms(Json::parse(R"({"clientName": "Ana Mussa", "clientCode": "CLI-0007",
        "productName": "Crédito PME", "amountCents": 1500000, "interestCents": "1350.5",
        "totalCents": 1501350.49, "installmentCount": 6, "firstInstallmentCents": "abc"})"));
    QCOMPARE(terms.client(), QStringLiteral("Ana Mussa"));
    QCOMPARE(terms.clientCode(), QStringLiteral("CLI-0007"));
    QCOMPARE(terms.product(), QStringLiteral("Crédito PME"));
    QCOMPARE(terms.amountCents(), 1500000);
    QCOMPARE(terms.interestCents(), 1351);
    QCOMPARE(terms.totalCents(), 1501350);
    QCOMPARE(terms.installmentCount(), 6);
    QCOMPARE(terms.firstInstallmentCents(), 0);
}

void StageTermsTest::missingKeysTakeDefaults()
{
    const StageTerms terms(Json::object());
    // Client and product show a dash when absent, while the client's code stays an empty text.
    QCOMPARE(terms.client(), QStringLiteral("—"));
    QCOMPARE(terms.clientCode(), QString());
    QCOMPARE(terms.product(), QStringLiteral("—"));
    QCOMPARE(terms.amountCents(), 0);
    QCOMPARE(terms.firstDueDate(), std::nullopt);
    QCOMPARE(terms.clientRiskLabel(), QStringLiteral("Sem histórico"));
}

void StageTermsTest::firstDueDate()
{
    // A text date comes back unchanged, with no conversion to a date type. An absent one gave
    // nullopt above, but a number must raise FormatError instead of passing for absent.
    QCOMPARE(StageTerms(Json::parse(R"({"firstDueDate": "2027-01-15"})")).firstDueDate(),
             std::optional<QString>(QStringLiteral("2027-01-15")));
    QVERIFY_THROWS_EXCEPTION(FormatError, StageTerms(Json::parse(R"({"firstDueDate": 20270115})")).firstDueDate());
}

QTEST_GUILESS_MAIN(StageTermsTest)
#include "stage_terms_test.moc"
