/*
 * Feeds loan facts and an optional override to assessClientRisk() and compares the outcome with a
 * table of expected results, without a server or database. paid() and open() build the loans,
 * classifies_data() combines them into rows, and classifies() checks each row on the returned
 * object and then on its JSON. The expected scores start at 100 and lose points for each kind of
 * trouble, while an override can change the class without taking points off. A second test checks
 * how figures from several loans are combined.
 */
#include "server/resources/clients/client_risk.h"

#include <QtTest>

using namespace server;

// Registers both types with Qt's meta-type system, through which addColumn and QFETCH store and
// fetch them. It has to come before their first use.
Q_DECLARE_METATYPE(std::vector<server::LoanRiskFacts>)
Q_DECLARE_METATYPE(std::optional<server::RiskOverride>)

// The risk model over loan facts and an override: class, label, score,
// reasons and the standing shown in the client list.
class ClientRiskTest : public QObject
{
    Q_OBJECT

private:
    // Sets a past delay and nothing current, so paid(31) and open(31) have the same longest delay
    // but only the second is still running.
    static LoanRiskFacts paid(int maxDaysLate = 0)
    {
        LoanRiskFacts loan;
        loan.settled = true;
        loan.maxDaysLate = maxDaysLate;
        return loan;
    }
    // The running delay is also taken as the longest one so far, so both day fields get the same
    // number.
    static LoanRiskFacts open(int daysOverdue, qint64 overdueCents = 0)
    {
        LoanRiskFacts loan;
        loan.open = true;
        loan.daysOverdue = daysOverdue;
        loan.maxDaysLate = daysOverdue;
        loan.overdueCents = overdueCents;
        return loan;
    }

private slots:
    void classifies_data()
    {
        QTest::addColumn<std::vector<LoanRiskFacts>>("loans");
        QTest::addColumn<std::optional<RiskOverride>>("riskOverride");
        QTest::addColumn<QString>("riskClass");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("score");   // -1: absent
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<QString>("standing");
        QTest::addColumn<bool>("blocksRequests");

        // A typed empty value: a row entry must have the column's exact type, which a bare
        // std::nullopt does not.
        const std::optional<RiskOverride> none;
        const std::optional<RiskOverride> reject = RiskOverride{u"reject"_qs, std::nullopt};
        const std::optional<RiskOverride> approve = RiskOverride{u"approve"_qs, QDate(2030, 12, 31)};
        // Starts from a loan with no delay and swaps settled for writtenOff, so the write-off
        // alone accounts for the 40 points lost below.
        LoanRiskFacts writtenOff = paid();
        writtenOff.settled = false;
        writtenOff.writtenOff = true;
        LoanRiskFacts restructured = open(0);
        restructured.restructured = true;

        QTest::newRow("no history") << std::vector<LoanRiskFacts>{} << none << u"none"_qs << u"Sem histórico"_qs << -1
                                    << QStringList{} << u"Regular"_qs << false;
        // A reject gives a score, the full 100, even without loans, although the class is blocked.
        // The approve row below leaves the score absent and the class none.
        QTest::newRow("reject override, no loans")
            << std::vector<LoanRiskFacts>{} << reject << u"blocked"_qs << u"Bloqueado"_qs << 100
            << QStringList{u"Decisão excepcional: rejeitar."_qs} << u"Péssimo"_qs << true;
        QTest::newRow("approve override, no loans")
            << std::vector<LoanRiskFacts>{} << approve << u"none"_qs << u"Sem histórico"_qs << -1
            << QStringList{u"Decisão excepcional: aprovar até 31/12/2030."_qs} << u"Regular"_qs << false;
        QTest::newRow("paid on time") << std::vector<LoanRiskFacts>{paid(), paid(12)} << none << u"good"_qs
                                      << u"Bom pagador"_qs << 100 << QStringList{} << u"Bom"_qs << false;
        // A past delay of 31 days costs 15 points and gives watch. While the same delay is still
        // running it costs 10 more, 100 - 15 - 10 = 75, and the class is bad.
        QTest::newRow("late 31 days once") << std::vector<LoanRiskFacts>{paid(31)} << none << u"watch"_qs
                                           << u"Em observação"_qs << 85
                                           << QStringList{u"Atraso máximo de 31 dias."_qs} << u"Regular"_qs << false;
        QTest::newRow("one day overdue now")
            << std::vector<LoanRiskFacts>{open(1, 5000)} << none << u"watch"_qs << u"Em observação"_qs << 90
            << QStringList{u"1 dia em atraso actualmente."_qs} << u"Regular"_qs << false;
        QTest::newRow("restructured") << std::vector<LoanRiskFacts>{restructured} << none << u"watch"_qs
                                      << u"Em observação"_qs << 90 << QStringList{u"Crédito reestruturado."_qs}
                                      << u"Regular"_qs << false;
        QTest::newRow("31 days overdue now")
            << std::vector<LoanRiskFacts>{open(31)} << none << u"bad"_qs << u"Mau pagador"_qs << 75
            << QStringList{u"Atraso máximo de 31 dias."_qs, u"31 dias em atraso actualmente."_qs} << u"Risco"_qs
            << false;
        QTest::newRow("late 95 days once") << std::vector<LoanRiskFacts>{paid(95)} << none << u"bad"_qs
                                           << u"Mau pagador"_qs << 70
                                           << QStringList{u"Atraso máximo de 95 dias."_qs} << u"Risco"_qs << false;
        QTest::newRow("written off") << std::vector<LoanRiskFacts>{writtenOff} << none << u"blocked"_qs
                                     << u"Bloqueado"_qs << 60 << QStringList{u"Crédito abatido ao activo."_qs}
                                     << u"Péssimo"_qs << true;
        // Approval lifts the class from blocked to good, and standing and blocking follow it, but
        // the 60 points and the write-off reason stay.
        QTest::newRow("written off, approved")
            << std::vector<LoanRiskFacts>{writtenOff} << approve << u"good"_qs << u"Bom pagador"_qs << 60
            << QStringList{u"Crédito abatido ao activo."_qs, u"Decisão excepcional: aprovar até 31/12/2030."_qs}
            << u"Bom"_qs << false;
        // Points lost are 40 for the write-off, 30 for 120 days, 10 for being overdue now and 10
        // for the restructuring, which leaves 100 - 90 = 10. The reject adds a reason but costs no
        // points.
        LoanRiskFacts worst = open(120);
        worst.writtenOff = true;
        worst.restructured = true;
        QTest::newRow("everything at once floors at zero")
            << std::vector<LoanRiskFacts>{worst} << reject << u"blocked"_qs << u"Bloqueado"_qs << 10
            << QStringList{u"Crédito abatido ao activo."_qs, u"Atraso máximo de 120 dias."_qs,
                           u"120 dias em atraso actualmente."_qs, u"Crédito reestruturado."_qs,
                           u"Decisão excepcional: rejeitar."_qs}
            << u"Péssimo"_qs << true;
    }
    void classifies()
    {
        QFETCH(std::vector<LoanRiskFacts>, loans);
        QFETCH(std::optional<RiskOverride>, riskOverride);
        QFETCH(QString, riskClass);
        QFETCH(QString, label);
        QFETCH(int, score);
        QFETCH(QStringList, reasons);
        QFETCH(QString, standing);
        QFETCH(bool, blocksRequests);

        const ClientRisk risk = assessClientRisk(loans, riskOverride);
        QCOMPARE(riskClassCode(risk.riskClass), riskClass);
        QCOMPARE(risk.label, label);
        // An absent score becomes -1, which is no real score in the table, so one int column
        // covers both cases.
        QCOMPARE(risk.score.value_or(-1), score);
        QCOMPARE(risk.reasons, reasons);
        QCOMPARE(risk.standing(), standing);
        QCOMPARE(risk.blocksNewRequests(), blocksRequests);

        const Json json = risk.toJson();
        // Without a score the key is left out of the JSON and not sent as null.
        QCOMPARE(json.contains("score"), score >= 0);
        QCOMPARE(QString::fromStdString(json["riskClass"].get<std::string>()), riskClass);
        QCOMPARE(json.begin().key(), std::string("label"));   // answer key order
    }

    void countsLoansAndOverdue()
    {
        // Days take the maximum and money the sum: open loans of 4 and 9 days give 9, not 13, and
        // 1200 + 800 gives 2000 cents.
        const ClientRisk risk = assessClientRisk({paid(3), open(4, 1200), open(9, 800)}, std::nullopt);
        QCOMPARE(risk.loans, 3);
        QCOMPARE(risk.settledLoans, 1);
        QCOMPARE(risk.maxDaysLate, 9);
        QCOMPARE(risk.currentDaysOverdue, 9);
        QCOMPARE(risk.currentOverdueCents, qint64(2000));
    }
};

QTEST_GUILESS_MAIN(ClientRiskTest)
#include "client_risk_test.moc"
