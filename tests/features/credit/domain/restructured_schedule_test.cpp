/*
 * Checks the arithmetic behind a restructured loan: how many payments a term gives, how capital
 * and interest are split over them in whole cents, and on which days they fall due. The schedule
 * is a JSON array with one object per payment, and the helpers pull a single column out of it so
 * that a test can compare that column alone. The codes of the two rate bases and the plain date
 * format are checked as well.
 */
#include "features/credit/domain/date_only.h"
#include "features/credit/domain/restructured_schedule.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Lets the enum travel through a data table as a column of its own.
Q_DECLARE_METATYPE(RestructuringRateBasis)

namespace {

// Collects one numeric field in row order; at() throws when a row lacks the key, so a missing
// field cannot pass as 0.
QList<qint64> column(const Json &schedule, const char *key)
{
    QList<qint64> values;
    for (const Json &row : schedule)
        values << row.at(key).get<qint64>();
    return values;
}

QStringList dueDates(const Json &schedule)
{
    QStringList dates;
    for (const Json &row : schedule)
        dates << QString::fromStdString(row.at("dueDate").get<std::string>());
    return dates;
}

} // namespace

class RestructuredScheduleTest : public QObject
{
    Q_OBJECT

private slots:
    void periods_data()
    {
        QTest::addColumn<qint64>("termDays");
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<int>("periods");
        // The term is divided by 30, 7 or 14 days and rounded up: 90 / 7 is 12.9, giving 13, and
        // 90 / 14 is 6.4, giving 7.
        QTest::newRow("90 days monthly") << qint64(90) << u"monthly"_s << 3;
        QTest::newRow("90 days weekly") << qint64(90) << u"weekly"_s << 13;
        QTest::newRow("90 days biweekly") << qint64(90) << u"biweekly"_s << 7;
        QTest::newRow("90 days single") << qint64(90) << u"single"_s << 1;
        QTest::newRow("91 days monthly rounds up") << qint64(91) << u"monthly"_s << 4;
        // A term of zero or fewer days still gives one payment.
        QTest::newRow("0 days") << qint64(0) << u"monthly"_s << 1;
        QTest::newRow("negative days") << qint64(-40) << u"weekly"_s << 1;
        // 20000 / 30 would round up to 667, but the count is capped at 360.
        QTest::newRow("20 000 days monthly") << qint64(20000) << u"monthly"_s << 360;
        // An unknown frequency is counted in 30-day steps, so 60 days give 2.
        QTest::newRow("unknown is monthly") << qint64(60) << u"quarterly"_s << 2;
    }
    void periods()
    {
        QFETCH(qint64, termDays);
        QFETCH(QString, frequency);
        QFETCH(int, periods);
        QCOMPARE(restructuringPeriods(termDays, frequency), periods);
    }

    void rowsAndKeys()
    {
        // Interest is 2 percent of the capital still owed before each payment: 1000 gives 20, 666
        // gives 13.32 and so 13, 333 gives 6.66 and so 7.
        const Json schedule = restructuredSchedule(u"monthly"_s, 0, 3, 1000, 90, QDate(2026, 3, 5), 2,
                                                   RestructuringRateBasis::Monthly);
        // Comparing the dumped text also pins the names and order of the keys, which a comparison
        // by value would not show.
        QCOMPARE(schedule.dump(),
                 std::string(R"([{"number":1,"dueDate":"2026-04-05","principalCents":334,"interestCents":20},)"
                             R"({"number":2,"dueDate":"2026-05-05","principalCents":333,"interestCents":13},)"
                             R"({"number":3,"dueDate":"2026-06-05","principalCents":333,"interestCents":7}])"));
    }

    void split_data()
    {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("capital");
        QTest::addColumn<qint64>("termDays");
        QTest::addColumn<double>("rate");
        QTest::addColumn<RestructuringRateBasis>("basis");
        // Both lists hold cents per row. The principal adds up to the capital exactly, with
        // leftover cents going to the earliest rows, as in 334 + 333 + 333 = 1000.
        QTest::addColumn<QList<qint64>>("principal");
        QTest::addColumn<QList<qint64>>("interest");
        QTest::newRow("monthly rate on the capital still owed")
            << u"monthly"_s << 3 << qint64(1000) << qint64(90) << 2.0 << RestructuringRateBasis::Monthly
            << QList<qint64>{334, 333, 333} << QList<qint64>{20, 13, 7};
        // 3 percent times 7/30 is 0.7 percent a week: 2100 on 300000, then 1050 on the 150000
        // left.
        QTest::newRow("monthly rate, weekly rows pay 7/30 of it")
            << u"weekly"_s << 2 << qint64(300000) << qint64(14) << 3.0 << RestructuringRateBasis::Monthly
            << QList<qint64>{150000, 150000} << QList<qint64>{2100, 1050};
        // 3 percent times 14/30 is 1.4 percent: 4200 on 300000, then 2100 on 150000.
        QTest::newRow("monthly rate, biweekly rows pay 14/30 of it")
            << u"biweekly"_s << 2 << qint64(300000) << qint64(28) << 3.0 << RestructuringRateBasis::Monthly
            << QList<qint64>{150000, 150000} << QList<qint64>{4200, 2100};
        // A single payment is charged for the whole term, so 4 percent times 45/30 is 6 percent of
        // 100000.
        QTest::newRow("monthly rate, a single payment over 45 days")
            << u"single"_s << 1 << qint64(100000) << qint64(45) << 4.0 << RestructuringRateBasis::Monthly
            << QList<qint64>{100000} << QList<qint64>{6000};
        // The interest is 5 percent of the full capital, 50000, and does not shrink as capital is
        // repaid. Split in three it leaves 2 cents over, which go to the first two rows.
        QTest::newRow("whole-term rate charged once, spread over the rows")
            << u"monthly"_s << 3 << qint64(1000000) << qint64(90) << 5.0 << RestructuringRateBasis::WholeTerm
            << QList<qint64>{333334, 333333, 333333} << QList<qint64>{16667, 16667, 16666};
        // 3 percent of 100000 is 3000, or 750 in each of the 4 rows; the length of a week plays no
        // part.
        QTest::newRow("whole-term rate paid weekly")
            << u"weekly"_s << 4 << qint64(100000) << qint64(28) << 3.0 << RestructuringRateBasis::WholeTerm
            << QList<qint64>{25000, 25000, 25000, 25000} << QList<qint64>{750, 750, 750, 750};
        QTest::newRow("no rate") << u"monthly"_s << 2 << qint64(101) << qint64(60) << 0.0
                                 << RestructuringRateBasis::Monthly << QList<qint64>{51, 50} << QList<qint64>{0, 0};
        // 1 percent of 50 is exactly 0.5 cents, which becomes 1.
        QTest::newRow("interest halves round away from zero")
            << u"monthly"_s << 1 << qint64(50) << qint64(30) << 1.0 << RestructuringRateBasis::Monthly
            << QList<qint64>{50} << QList<qint64>{1};
        // Asking for 0 rows gives one that holds the whole capital, so no capital is lost.
        QTest::newRow("at least one row") << u"monthly"_s << 0 << qint64(500) << qint64(30) << 0.0
                                          << RestructuringRateBasis::Monthly << QList<qint64>{500} << QList<qint64>{0};
    }
    void split()
    {
        QFETCH(QString, frequency);
        QFETCH(int, rows);
        QFETCH(qint64, capital);
        QFETCH(qint64, termDays);
        QFETCH(double, rate);
        QFETCH(RestructuringRateBasis, basis);
        QFETCH(QList<qint64>, principal);
        QFETCH(QList<qint64>, interest);
        // Grace and start date are fixed here because this test compares amounts and numbering;
        // the due dates have their own table.
        const Json schedule =
            restructuredSchedule(frequency, 0, rows, capital, termDays, QDate(2026, 3, 5), rate, basis);
        QCOMPARE(column(schedule, "principalCents"), principal);
        QCOMPARE(column(schedule, "interestCents"), interest);
        QList<qint64> numbers;
        // Numbering starts at 1 and has no gaps. Comparing the full list also fails if the
        // schedule has too many or too few rows.
        for (int n = 1; n <= principal.size(); ++n)
            numbers << n;
        QCOMPARE(column(schedule, "number"), numbers);
    }

    void dueDates_data()
    {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<qint64>("graceDays");
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("termDays");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QStringList>("dates");
        // One month after 31 January would be 31 February, and the 3 surplus days run on to 3
        // March. Each date is counted from the start and not from the previous row, so the second
        // is 31 March again; 31 April becomes 1 May.
        QTest::newRow("31 January, common year") << u"monthly"_s << qint64(0) << 3 << qint64(90) << QDate(2025, 1, 31)
                                                 << QStringList{u"2025-03-03"_s, u"2025-03-31"_s, u"2025-05-01"_s};
        // February has 29 days here, so 31 February runs over by 2 days, to 2 March.
        QTest::newRow("31 January, leap year") << u"monthly"_s << qint64(0) << 3 << qint64(90) << QDate(2024, 1, 31)
                                               << QStringList{u"2024-03-02"_s, u"2024-03-31"_s, u"2024-05-01"_s};
        // The payment falls 10 + 45 = 55 days after 1 March, on 25 April.
        QTest::newRow("single after grace") << u"single"_s << qint64(10) << 1 << qint64(45) << QDate(2026, 3, 1)
                                            << QStringList{u"2026-04-25"_s};
        // Grace moves the start to 23 December, and the first payment comes a full week later,
        // with the second across the year end.
        QTest::newRow("weekly after grace") << u"weekly"_s << qint64(3) << 2 << qint64(14) << QDate(2026, 12, 20)
                                            << QStringList{u"2026-12-30"_s, u"2027-01-06"_s};
        QTest::newRow("biweekly") << u"biweekly"_s << qint64(0) << 2 << qint64(28) << QDate(2024, 2, 20)
                                  << QStringList{u"2024-03-05"_s, u"2024-03-19"_s};
        // 26 January plus 5 days is 31 January, so the first month again runs past the end of
        // February, to 3 March.
        QTest::newRow("grace moves the month's day") << u"monthly"_s << qint64(5) << 2 << qint64(60)
                                                    << QDate(2026, 1, 26)
                                                    << QStringList{u"2026-03-03"_s, u"2026-03-31"_s};
    }
    void dueDates()
    {
        QFETCH(QString, frequency);
        QFETCH(qint64, graceDays);
        QFETCH(int, rows);
        QFETCH(qint64, termDays);
        QFETCH(QDate, start);
        QFETCH(QStringList, dates);
        const Json schedule = restructuredSchedule(frequency, graceDays, rows, 1000, termDays, start, 2,
                                                   RestructuringRateBasis::Monthly);
        // The leading :: is needed because inside the class the plain name means this test slot,
        // which hides the helper.
        QCOMPARE(::dueDates(schedule), dates);
    }

    void basisCodes()
    {
        QCOMPARE(rateBasisCode(RestructuringRateBasis::Monthly), u"monthly"_s);
        // The code for the whole-term basis is "term", the same word on the way out and on the way
        // back.
        QCOMPARE(rateBasisCode(RestructuringRateBasis::WholeTerm), u"term"_s);
        QCOMPARE(rateBasisFromCode(u"term"_s), RestructuringRateBasis::WholeTerm);
        // A null string is read as the monthly basis, not as an error.
        QCOMPARE(rateBasisFromCode(QString()), RestructuringRateBasis::Monthly);
    }

    void dateOnly_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded month and day") << QDate(2026, 3, 5) << u"2026-03-05"_s;
        // The year is padded to four digits, so such texts keep a fixed width.
        QTest::newRow("year 5") << QDate(5, 3, 5) << u"0005-03-05"_s;
        QTest::newRow("end of year") << QDate(1999, 12, 31) << u"1999-12-31"_s;
    }
    void dateOnly()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        // The :: reaches the function under test, since this slot has the same name.
        QCOMPARE(::dateOnly(date), text);
        // No time-zone conversion: late evening UTC stays on its own day.
        QCOMPARE(::dateOnly(QDateTime(date, QTime(23, 30), Qt::UTC)), text);
    }
};

QTEST_GUILESS_MAIN(RestructuredScheduleTest)
#include "restructured_schedule_test.moc"
