/*
 * Runs LoanSimulator on products read from JSON and checks the payments, interest, fees and due
 * dates it works out in floating point. The simulate helper fills in a fixed start, so most cases
 * state only product, amount and term. Without tiers the term is counted in months and held within
 * the product's month bounds; with tiers the term must fit one of them, or no installments result.
 * Rounded amounts are compared within a small tolerance, while plain QCOMPARE is used where a
 * value must come out exact, such as a final balance of zero.
 */
#include "features/credit/domain/loan_simulator.h"

#include <QTest>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// The time of day is deliberately not midnight: it shows whether a due date was counted in days,
// which keeps 9:30, or by calendar month, which resets it.
const QDateTime kStart(QDate(2026, 3, 5), QTime(9, 30));

SimulationProduct productOf(const char *json)
{
    return SimulationProduct::fromJson(Json::parse(json));
}

LoanSimulation simulate(const SimulationProduct &product, double amount, double term, QDateTime start = kStart)
{
    return LoanSimulator{product, amount, term, start}.simulate();
}

// The tolerance is absolute, not relative. NaN fails the comparison, so it is never near anything.
bool near(double actual, double expected, double tolerance = 1e-7)
{
    return std::abs(actual - expected) <= tolerance;
}

} // namespace

// A macro rather than a function, because QVERIFY2 has to return from the test itself on failure.
// The arguments appear again in the message, so they should have no side effects.
#define QCOMPARE_NEAR(actual, expected)                                                                               \
    QVERIFY2(near((actual), (expected)),                                                                              \
             qPrintable(QStringLiteral("%1 is not %2").arg(double(actual), 0, 'f', 10).arg(double(expected), 0, 'f', 10)))

class LoanSimulatorTest : public QObject
{
    Q_OBJECT

private slots:
    // A negative, zero or NaN amount counts as a principal of 0, while a missing product leaves
    // the amount as it is. In both cases the total cost equals the principal and there are no
    // installments.
    void nothingToSimulate_data()
    {
        QTest::addColumn<bool>("withProduct");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("principal");
        QTest::newRow("negative amount") << true << -500.0 << 0.0;
        QTest::newRow("zero amount") << true << 0.0 << 0.0;
        QTest::newRow("not a number") << true << std::nan("") << 0.0;
        QTest::newRow("no product keeps the amount") << false << 750.0 << 750.0;
    }
    void nothingToSimulate()
    {
        QFETCH(bool, withProduct);
        QFETCH(double, amount);
        QFETCH(double, principal);
        // Starts without a product, which is added only for the rows that need one.
        LoanSimulator simulator{std::nullopt, amount, 12, kStart};
        if (withProduct)
            simulator.product = productOf(R"({"annual_rate_bps": 1200, "max_months": 12})");
        const LoanSimulation result = simulator.simulate();
        QCOMPARE(result.principal, principal);
        QCOMPARE(result.totalCost, principal);
        QCOMPARE(result.installment, 0.0);
        QCOMPARE(result.totalInterest, 0.0);
        QCOMPARE(result.fees, 0.0);
        QCOMPARE(result.installmentCount, 0);
        QVERIFY(result.schedule.isEmpty());
    }

    void flatSchedule()
    {
        const LoanSimulation result = simulate(
            productOf(R"({"annual_rate_bps": 1200, "interest_method": "flat", "min_months": 1, "max_months": 24})"),
            1200, 12);
        QCOMPARE(result.installmentCount, 12);
        QCOMPARE(result.schedule.size(), 12);
        // At 1% a month each row carries 1200 * 0.01 = 12 of interest and 1200 / 12 = 100 of
        // principal, so the balance falls by 100 a row and ends at 0.
        for (const SimulationInstallment &row : result.schedule) {
            QCOMPARE_NEAR(row.payment, 112);
            QCOMPARE_NEAR(row.principal, 100);
            QCOMPARE_NEAR(row.interest, 12);
            QCOMPARE_NEAR(row.balance, 1200 - 100.0 * row.number);
        }
        QCOMPARE_NEAR(result.installment, 112);
        QCOMPARE_NEAR(result.totalInterest, 144);
        QCOMPARE_NEAR(result.totalCost, 1344);
        QCOMPARE(result.schedule.first().dueDate, QDateTime(QDate(2026, 4, 5), QTime(0, 0)));
        QCOMPARE(result.schedule.last().dueDate, QDateTime(QDate(2027, 3, 5), QTime(0, 0)));
    }

    void decliningBalanceSchedule()
    {
        // No interest_method is given, and the result is a declining balance. The level payment is
        // 12 / (1 - 1.01^-12) = 106.6185464, of which 12 is interest in the first month.
        const LoanSimulation result =
            simulate(productOf(R"({"annual_rate_bps": 1200, "min_months": 1, "max_months": 24})"), 1200, 12);
        QCOMPARE(result.installmentCount, 12);
        const SimulationInstallment &first = result.schedule.first();
        QCOMPARE_NEAR(first.payment, 106.6185464);
        QCOMPARE_NEAR(first.interest, 12);
        QCOMPARE_NEAR(first.principal, 94.6185464);
        QCOMPARE_NEAR(first.balance, 1105.3814536);
        QCOMPARE_NEAR(result.installment, first.payment);
        QCOMPARE_NEAR(result.totalInterest, 79.4225570);
        // The last row takes exactly what remains.
        const SimulationInstallment &last = result.schedule.last();
        // Index 10 is the eleventh row, whose balance is all that is left to repay. Taking that
        // amount, not the computed share, is what makes the final balance exactly 0 instead of a
        // small rounding residue.
        QCOMPARE(last.principal, result.schedule[10].balance);
        QCOMPARE(last.balance, 0.0);
        double principalSum = 0;
        for (const SimulationInstallment &row : result.schedule)
            principalSum += row.principal;
        QCOMPARE_NEAR(principalSum, 1200);
    }

    void zeroRateIsEqualParts()
    {
        // A product without a rate is read as rate 0, where the annuity formula would divide zero
        // by zero. The amount is split evenly instead: 1000 / 4 = 250.
        const LoanSimulation result = simulate(productOf(R"({"max_months": 12})"), 1000, 4);
        QCOMPARE(result.installmentCount, 4);
        for (const SimulationInstallment &row : result.schedule) {
            QCOMPARE_NEAR(row.payment, 250);
            QCOMPARE(row.interest, 0.0);
        }
        QCOMPARE(result.totalInterest, 0.0);
    }

    void tierlessTermIsBoundedByTheMonths_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<double>("term");
        QTest::addColumn<int>("count");
        // The unit says days, yet without tiers the term is still read as months: 3 is raised to 6
        // and 30 is cut to 24.
        const QString sixTo24 = u"{\"min_months\": 6, \"max_months\": 24, \"term_unit\": \"days\"}"_s;
        QTest::newRow("below the minimum") << sixTo24 << 3.0 << 6;
        QTest::newRow("above the maximum") << sixTo24 << 30.0 << 24;
        QTest::newRow("rounded, halves up") << sixTo24 << 7.5 << 8;
        // With no bounds stated, a term of 18 still gives a single month.
        QTest::newRow("no bounds gives one month") << u"{}"_s << 18.0 << 1;
        QTest::newRow("weekly payments over 3 months") << u"{\"max_months\": 12, \"payment_frequency\": \"weekly\"}"_s
                                                       << 3.0 << 13;
        // When the minimum of 9 is above the maximum of 4, the maximum wins, so the order in which
        // the two limits are applied matters.
        QTest::newRow("crossed bounds keep to the maximum") << u"{\"min_months\": 9, \"max_months\": 4}"_s << 1.0
                                                            << 4;
    }
    void tierlessTermIsBoundedByTheMonths()
    {
        QFETCH(QString, product);
        QFETCH(double, term);
        QFETCH(int, count);
        const LoanSimulation result =
            simulate(SimulationProduct::fromJson(Json::parse(product.toStdString())), 1000, term);
        QCOMPARE(result.installmentCount, count);
        QCOMPARE(result.schedule.size(), count);
    }

    void tieredInWeeksIsPaidAtTheEnd()
    {
        const LoanSimulation result = simulate(
            productOf(R"({"term_unit": "weeks", "rate_tiers": [{"upTo": 4, "rateBps": 300}],
                          "fees": [{"name": "abertura", "percentage": 1}]})"),
            1000, 4);
        QCOMPARE(result.installmentCount, 1);
        QCOMPARE(result.schedule.size(), 1);
        const SimulationInstallment &row = result.schedule.first();
        // The due date is counted as 28 days of 86400 seconds from the start, not moved to
        // midnight as monthly dates are.
        QCOMPARE(row.dueDate, kStart.addSecs(28 * 86400));
        // The payment holds principal and interest only, 1000 + 30. The 1% fee of 10 appears in
        // the total cost of 1040 but not in the installment.
        QCOMPARE_NEAR(row.payment, 1030);
        QCOMPARE_NEAR(row.interest, 30);
        QCOMPARE(row.balance, 0.0);
        QCOMPARE_NEAR(result.totalInterest, 30);
        QCOMPARE_NEAR(result.fees, 10);
        QCOMPARE_NEAR(result.totalCost, 1040);
    }

    void tieredInDaysIsPaidAtTheEnd()
    {
        const LoanSimulation result =
            simulate(productOf(R"({"term_unit": "days", "rate_tiers": [{"upTo": 30, "rateBps": 1000}]})"), 500, 10);
        QCOMPARE(result.schedule.size(), 1);
        QCOMPARE(result.schedule.first().dueDate, kStart.addSecs(10 * 86400));
        // The tier's 10% applies in full although only 10 of its 30 days are used: 500 + 50 = 550.
        QCOMPARE_NEAR(result.totalCost, 550);
    }

    void tieredInMonths_data()
    {
        QTest::addColumn<double>("term");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("totalInterest");
        QTest::newRow("term 5 takes the second tier") << 5.0 << 5 << 900.0;
        QTest::newRow("term 3 takes the first tier") << 3.0 << 3 << 500.0;
        // Beyond the last tier there is no schedule and no interest, and the total cost falls back
        // to the amount of 10000.
        QTest::newRow("term 7 is beyond every tier") << 7.0 << 0 << 0.0;
        QTest::newRow("term 0 has no tier") << 0.0 << 0 << 0.0;
        QTest::newRow("tiers bound the term, not the months") << 6.0 << 6 << 900.0;
    }
    void tieredInMonths()
    {
        QFETCH(double, term);
        QFETCH(int, count);
        QFETCH(double, totalInterest);
        // The max_months of 2 is below every tier limit and must have no effect, since tiers alone
        // bound the term.
        const LoanSimulation result = simulate(
            productOf(R"({"max_months": 2, "rate_tiers": [{"upTo": 3, "rateBps": 500}, {"upTo": 6, "rateBps": 900}]})"),
            10000, term);
        QCOMPARE(result.installmentCount, count);
        QCOMPARE(result.schedule.size(), count);
        QCOMPARE_NEAR(result.totalInterest, totalInterest);
        QCOMPARE_NEAR(result.totalCost, 10000 + totalInterest);
        // When count is 0 the schedule is empty, so the divisions by count are never reached.
        for (const SimulationInstallment &row : result.schedule) {
            QCOMPARE_NEAR(row.principal, 10000.0 / count);
            QCOMPARE_NEAR(row.interest, totalInterest / count);
            // The month is computed as 3 + row.number without a change of year, which holds for up
            // to nine rows; the longest case here has six.
            QCOMPARE(row.dueDate, QDateTime(QDate(2026, 3 + row.number, 5), QTime(0, 0)));
        }
    }

    void tieredFiveMonthsWorkedNumbers()
    {
        const LoanSimulation result = simulate(
            productOf(R"({"rate_tiers": [{"upTo": 3, "rateBps": 500}, {"upTo": 6, "rateBps": 900}]})"), 10000, 5);
        // The 9% tier charges 900 for the whole term, so each of the five rows is 2000 + 180 =
        // 2180.
        QCOMPARE_NEAR(result.installment, 2180);
        QCOMPARE_NEAR(result.schedule.first().principal, 2000);
        QCOMPARE_NEAR(result.schedule.first().interest, 180);
    }

    void feesAreAddedToTheCost()
    {
        // The second fee has a type in place of a name and its percentage as text under "rate",
        // and it still counts. Both are taken on the amount: 2% + 1.5% of 10000 is 350.
        const LoanSimulation result = simulate(
            productOf(R"({"interest_method": "flat", "annual_rate_bps": 1200, "max_months": 12,
                          "fees": [{"name": "Taxa de abertura", "percentage": 2},
                                   {"type": "insurance", "rate": "1.5"}]})"),
            10000, 12);
        QCOMPARE_NEAR(result.fees, 350);
        QCOMPARE_NEAR(result.totalCost, 10000 + 1200 + 350);
    }

    void monthlyDueDatesCarryFrom31January_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QList<QDate>>("dues");
        QTest::newRow("common year") << 2025 << QList<QDate>{{2025, 3, 3}, {2025, 3, 31}, {2025, 5, 1}};
        QTest::newRow("leap year") << 2024 << QList<QDate>{{2024, 3, 2}, {2024, 3, 31}, {2024, 5, 1}};
    }
    void monthlyDueDatesCarryFrom31January()
    {
        QFETCH(int, year);
        QFETCH(QList<QDate>, dues);
        // The start is at 11:00, so the comparison with midnight also shows that monthly steps
        // drop the time of day.
        const LoanSimulation result = simulate(productOf(R"({"max_months": 3})"), 900, 3,
                                               QDateTime(QDate(year, 1, 31), QTime(11, 0)));
        QCOMPARE(result.schedule.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(result.schedule[i].dueDate, QDateTime(dues[i], QTime(0, 0)));
    }
};

QTEST_GUILESS_MAIN(LoanSimulatorTest)
#include "loan_simulator_test.moc"
