/*
 * Runs loanSchedule over worked products and terms and compares the resulting rows, totals, due
 * dates and applied rate in whole cents. The product helper builds the input, a data row adds
 * principal, term and start date, and the test body packs these into a ScheduleRequest. Untiered
 * products charge interest per payment period, while tiered ones charge a single percentage for
 * the whole term and report their rate period as "term". A term that no tier covers must give an
 * empty optional rather than an empty schedule.
 */
#include "features/credit/domain/loan_schedule.h"

#include <QtTest>

// Lets QTest keep a ScheduleProduct in a data column, which stores its values by metatype; it must
// come before the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(ScheduleProduct)

// The integer-cents schedule: flat, declining balance and tiered products,
// remainders on the last row, halves away from zero, term bounds and due
// dates, as a table of worked cases.
class LoanScheduleTest : public QObject
{
    Q_OBJECT

private:
    // Builds a product from the settings that vary between cases and leaves its month bounds at
    // their defaults. The rate goes into annualRateBps even when ratePeriod is "monthly"; the
    // period decides how it is applied. Tiers pass through readRateTiers, so the cases also depend
    // on how stored tier records are read, and the default "[]" means an untiered product.
    static ScheduleProduct product(const QString &unit, const QString &ratePeriod, const QString &method,
                                   const QString &frequency, qint64 rateBps, const char *tiers = "[]")
    {
        ScheduleProduct p;
        p.termUnit = unit;
        p.ratePeriod = ratePeriod;
        p.interestMethod = method;
        p.paymentFrequency = frequency;
        p.annualRateBps = rateBps;
        Json record = Json::object();
        record["rate_tiers"] = Json::parse(tiers);
        p.rateTiers = readRateTiers(record);
        return p;
    }

private slots:
    void schedules_data()
    {
        QTest::addColumn<ScheduleProduct>("product");
        QTest::addColumn<qint64>("principal");
        QTest::addColumn<qint64>("months");
        QTest::addColumn<qint64>("termDays");   // -1: none
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<qint64>>("firstRow");   // principal, interest
        QTest::addColumn<QList<qint64>>("lastRow");
        QTest::addColumn<qint64>("interest");
        QTest::addColumn<QDate>("firstDue");
        QTest::addColumn<QDate>("lastDue");
        QTest::addColumn<qint64>("rateBps");
        QTest::addColumn<QString>("ratePeriod");

        const QDate start(2026, 3, 5);
        const QString months = u"months"_qs;
        // Shared by the two cases that ask for a term outside 6 to 24 months.
        ScheduleProduct bounded = product(months, u"annual"_qs, u"flat"_qs, u"monthly"_qs, 1200);
        bounded.minMonths = 6;
        bounded.maxMonths = 24;

        // Flat interest is taken on the original principal in each period: 120000 * 0.12 / 12 =
        // 1200, twelve times over.
        QTest::newRow("flat 12% a year, 12 months")
            << product(months, u"annual"_qs, u"flat"_qs, u"monthly"_qs, 1200) << qint64(120000) << qint64(12)
            << qint64(-1) << start << 12 << QList<qint64>{10000, 1200} << QList<qint64>{10000, 1200} << qint64(14400)
            << QDate(2026, 4, 5) << QDate(2027, 3, 5) << qint64(1200) << u"annual"_qs;
        // The level payment is 10662, made of 1200 interest on the full balance and 9462
        // principal. The last row repays whatever principal is left, 10554, so its payment is
        // 10660 and absorbs the rounding of the eleven before it.
        QTest::newRow("declining 12% a year, 12 months")
            << product(months, u"annual"_qs, u"declining_balance"_qs, u"monthly"_qs, 1200) << qint64(120000)
            << qint64(12) << qint64(-1) << start << 12 << QList<qint64>{9462, 1200} << QList<qint64>{10554, 106}
            << qint64(7942) << QDate(2026, 4, 5) << QDate(2027, 3, 5) << qint64(1200) << u"annual"_qs;
        // The usual annuity formula divides by zero at rate 0, so the principal is split evenly
        // instead: 33333 twice, then 33334.
        QTest::newRow("declining at rate 0")
            << product(months, u"annual"_qs, u"declining_balance"_qs, u"monthly"_qs, 0) << qint64(100000) << qint64(3)
            << qint64(-1) << start << 3 << QList<qint64>{33333, 0} << QList<qint64>{33334, 0} << qint64(0)
            << QDate(2026, 4, 5) << QDate(2026, 6, 5) << qint64(0) << u"annual"_qs;
        // 5% a month becomes 0.05 * 12 / 52 a week, so the first week's interest on 1000000 is
        // 11538.46, rounded to 11538. One month gives four weekly payments, the last due 28 days
        // after the start.
        QTest::newRow("weekly, 5% a month, one month")
            << product(months, u"monthly"_qs, u"declining_balance"_qs, u"weekly"_qs, 500) << qint64(1000000)
            << qint64(1) << qint64(-1) << start << 4 << QList<qint64>{245715, 11538} << QList<qint64>{254317, 2934}
            << qint64(29010) << QDate(2026, 3, 12) << QDate(2026, 4, 2) << qint64(500) << u"monthly"_qs;
        QTest::newRow("quarterly over a year")
            << product(months, u"annual"_qs, u"flat"_qs, u"quarterly"_qs, 1200) << qint64(400000) << qint64(12)
            << qint64(-1) << start << 4 << QList<qint64>{100000, 12000} << QList<qint64>{100000, 12000}
            << qint64(48000) << QDate(2026, 6, 5) << QDate(2027, 3, 5) << qint64(1200) << u"annual"_qs;
        // 150 cents at 1% is 1.5 cents of interest.
        QTest::newRow("flat interest of a half cent rounds up")
            << product(months, u"monthly"_qs, u"flat"_qs, u"monthly"_qs, 100) << qint64(150) << qint64(1)
            << qint64(-1) << start << 1 << QList<qint64>{150, 2} << QList<qint64>{150, 2} << qint64(2)
            << QDate(2026, 4, 5) << QDate(2026, 4, 5) << qint64(100) << u"monthly"_qs;
        // Three months are raised to six before anything is computed, so the principal is split in
        // six and interest runs for six periods.
        QTest::newRow("term below the product's minimum") << bounded << qint64(600000) << qint64(3) << qint64(-1)
            << start << 6 << QList<qint64>{100000, 6000} << QList<qint64>{100000, 6000} << qint64(36000)
            << QDate(2026, 4, 5) << QDate(2026, 9, 5) << qint64(1200) << u"annual"_qs;
        QTest::newRow("term above the product's maximum") << bounded << qint64(2400000) << qint64(30) << qint64(-1)
            << start << 24 << QList<qint64>{100000, 24000} << QList<qint64>{100000, 24000} << qint64(576000)
            << QDate(2026, 4, 5) << QDate(2028, 3, 5) << qint64(1200) << u"annual"_qs;
        // The term comes from the 45 days, not from the month count of 1 that is passed along with
        // them.
        QTest::newRow("untiered day product: 45 days is two months")
            << product(u"days"_qs, u"annual"_qs, u"flat"_qs, u"monthly"_qs, 1200) << qint64(200000) << qint64(1)
            << qint64(45) << start << 2 << QList<qint64>{100000, 2000} << QList<qint64>{100000, 2000} << qint64(4000)
            << QDate(2026, 4, 5) << QDate(2026, 5, 5) << qint64(1200) << u"annual"_qs;
        // Five months exceed the first tier's 3 and fit the second's 6, so 9% is charged once:
        // 90000 in total, or 18000 a row. The product's own rate of 0 plays no part.
        QTest::newRow("tiered months: second tier, five rows")
            << product(months, u"annual"_qs, u"flat"_qs, u"monthly"_qs, 0,
                       R"([{"upTo": 3, "rateBps": 500}, {"upTo": 6, "rateBps": 900}])")
            << qint64(1000000) << qint64(5) << qint64(-1) << start << 5 << QList<qint64>{200000, 18000}
            << QList<qint64>{200000, 18000} << qint64(90000) << QDate(2026, 4, 5) << QDate(2026, 8, 5) << qint64(900)
            << u"term"_qs;
        // The total interest of 10000.1 is rounded to 10000 before it is split, giving 3333, 3333
        // and 3334. Principal is split the same way, with 33335 on the last row.
        QTest::newRow("tiered remainders on the last row")
            << product(months, u"annual"_qs, u"flat"_qs, u"monthly"_qs, 0, R"([{"upTo": 3, "rateBps": 1000}])")
            << qint64(100001) << qint64(3) << qint64(-1) << start << 3 << QList<qint64>{33333, 3333}
            << QList<qint64>{33335, 3334} << qint64(10000) << QDate(2026, 4, 5) << QDate(2026, 6, 5) << qint64(1000)
            << u"term"_qs;
        // Tier limits are in the product's own unit: 28 days are 4 weeks, which just fits upTo 4.
        // The monthly payment frequency is not used, and everything falls due at the end of the
        // term.
        QTest::newRow("tiered weeks: one payment after 28 days")
            << product(u"weeks"_qs, u"annual"_qs, u"flat"_qs, u"monthly"_qs, 0, R"([{"upTo": 4, "rateBps": 300}])")
            << qint64(100000) << qint64(1) << qint64(28) << start << 1 << QList<qint64>{100000, 3000}
            << QList<qint64>{100000, 3000} << qint64(3000) << QDate(2026, 4, 2) << QDate(2026, 4, 2) << qint64(300)
            << u"term"_qs;
        QTest::newRow("tiered days: half a cent of interest rounds up")
            << product(u"days"_qs, u"annual"_qs, u"flat"_qs, u"monthly"_qs, 0, R"([{"upTo": 30, "rateBps": 1000}])")
            << qint64(5) << qint64(1) << qint64(10) << start << 1 << QList<qint64>{5, 1} << QList<qint64>{5, 1}
            << qint64(1) << QDate(2026, 3, 15) << QDate(2026, 3, 15) << qint64(1000) << u"term"_qs;
        // Twenty days fit both tiers, and the 60-day one is listed first, so 8% applies although
        // the 30-day tier is a closer fit. Sorting the tiers would change the price.
        QTest::newRow("the first tier in stored order wins")
            << product(u"days"_qs, u"annual"_qs, u"flat"_qs, u"monthly"_qs, 0,
                       R"([{"upTo": 60, "rateBps": 800}, {"upTo": 30, "rateBps": 500}])")
            << qint64(100000) << qint64(1) << qint64(20) << start << 1 << QList<qint64>{100000, 8000}
            << QList<qint64>{100000, 8000} << qint64(8000) << QDate(2026, 3, 25) << QDate(2026, 3, 25) << qint64(800)
            << u"term"_qs;
    }

    void schedules()
    {
        QFETCH(ScheduleProduct, product);
        QFETCH(qint64, principal);
        QFETCH(qint64, months);
        QFETCH(qint64, termDays);
        QFETCH(QDate, start);
        QFETCH(int, count);
        QFETCH(QList<qint64>, firstRow);
        QFETCH(QList<qint64>, lastRow);
        QFETCH(qint64, interest);
        QFETCH(QDate, firstDue);
        QFETCH(QDate, lastDue);
        QFETCH(qint64, rateBps);
        QFETCH(QString, ratePeriod);
        // A negative day count in the table stands for an absent one, so it is turned into an
        // empty optional here.
        const ScheduleRequest request{principal, months,
                                      termDays < 0 ? std::nullopt : std::optional<qint64>(termDays), start};
        const std::optional<LoanSchedule> schedule = loanSchedule(product, request);
        // This has to come before the rows are read: it leaves the test when there is no schedule
        // to dereference.
        QVERIFY(schedule);
        QCOMPARE(int(schedule->rows.size()), count);
        // The extra parentheses keep the commas of the braced list from being taken as separators
        // between macro arguments.
        QCOMPARE((QList<qint64>{schedule->rows.front().principalCents, schedule->rows.front().interestCents}), firstRow);
        QCOMPARE((QList<qint64>{schedule->rows.back().principalCents, schedule->rows.back().interestCents}), lastRow);
        QCOMPARE(schedule->interestCents, interest);
        QCOMPARE(schedule->rows.front().dueDate, firstDue);
        QCOMPARE(schedule->rows.back().dueDate, lastDue);
        QCOMPARE(schedule->rateBps, rateBps);
        QCOMPARE(schedule->ratePeriod, ratePeriod);
        // The rows repay exactly the principal and carry exactly the interest.
        qint64 principalSum = 0;
        qint64 interestSum = 0;
        for (std::size_t i = 0; i < schedule->rows.size(); ++i) {
            QCOMPARE(schedule->rows[i].number, int(i) + 1);
            QVERIFY(schedule->rows[i].principalCents >= 0);
            principalSum += schedule->rows[i].principalCents;
            interestSum += schedule->rows[i].interestCents;
        }
        QCOMPARE(principalSum, principal);
        QCOMPARE(interestSum, interest);
    }

    void monthEndsCarryIntoTheNextMonth_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QList<QDate>>("dues");
        // Each date is counted from 31 January, so the short February moves only the first
        // payment, and April's missing 31st moves the third to 1 May.
        QTest::newRow("2026") << QDate(2026, 1, 31)
                              << QList<QDate>{QDate(2026, 3, 3), QDate(2026, 3, 31), QDate(2026, 5, 1)};
        QTest::newRow("leap year 2028") << QDate(2028, 1, 31)
                                        << QList<QDate>{QDate(2028, 3, 2), QDate(2028, 3, 31), QDate(2028, 5, 1)};
    }

    void monthEndsCarryIntoTheNextMonth()
    {
        QFETCH(QDate, start);
        QFETCH(QList<QDate>, dues);
        // The empty braces mean no day count, which leaves the three months to set the term.
        const std::optional<LoanSchedule> schedule = loanSchedule(
            product(u"months"_qs, u"annual"_qs, u"flat"_qs, u"monthly"_qs, 1200), ScheduleRequest{300000, 3, {}, start});
        QVERIFY(schedule);
        QList<QDate> found;
        for (const ScheduledInstallment &row : schedule->rows)
            found << row.dueDate;
        QCOMPARE(found, dues);
    }

    void aTermNoTierCoversHasNoSchedule_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<qint64>("months");
        QTest::addColumn<qint64>("termDays");
        // Seven months exceed the last tier's limit of 6. The day count of 0 is present but must
        // not be used for a product measured in months.
        QTest::newRow("seven months") << u"months"_qs << qint64(7) << qint64(0);
        // 49 days are 7 weeks, one more than the last tier allows.
        QTest::newRow("seven weeks") << u"weeks"_qs << qint64(1) << qint64(49);
        QTest::newRow("no days at all") << u"days"_qs << qint64(1) << qint64(-1);
    }

    void aTermNoTierCoversHasNoSchedule()
    {
        QFETCH(QString, unit);
        QFETCH(qint64, months);
        QFETCH(qint64, termDays);
        // The day product gets a tier with limit -1, so an absent day count that was read as -1
        // would find a match. It must give no schedule instead.
        const ScheduleProduct tiered = product(unit, u"annual"_qs, u"flat"_qs, u"monthly"_qs, 0,
                                               unit == u"days" ? R"([{"upTo": -1, "rateBps": 500}])"
                                                               : R"([{"upTo": 3, "rateBps": 500}, {"upTo": 6, "rateBps": 900}])");
        const ScheduleRequest request{100000, months, termDays < 0 ? std::nullopt : std::optional<qint64>(termDays),
                                      QDate(2026, 3, 5)};
        QVERIFY(!loanSchedule(tiered, request));
    }
};

QTEST_GUILESS_MAIN(LoanScheduleTest)
#include "loan_schedule_test.moc"
