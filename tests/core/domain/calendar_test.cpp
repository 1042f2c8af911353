/*
 * Checks two pieces of date arithmetic that carry excess days and months over instead of cutting
 * them off. addMonthsOverflowing moves a date by months and lets a day the target month lacks run
 * on into the next; normalizedDate does the same for a year, month and day given as separate
 * numbers. The tables walk through short months, leap years, year ends and negative counts. Input
 * beyond the range of dates must give an invalid date, and the largest month counts must not wrap
 * around.
 */
#include "core/domain/calendar.h"

#include <QTest>
#include <limits>

class CalendarTest : public QObject
{
    Q_OBJECT

private slots:
    void addsMonthsOverflowing_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("months");
        QTest::addColumn<QDate>("expected");
        // 31 February 2025 does not exist; with 28 days in the month the 3 left over lead to 3
        // March.
        QTest::newRow("31 January + 1 month runs into March") << QDate(2025, 1, 31) << 1 << QDate(2025, 3, 3);
        QTest::newRow("leap year runs one day less") << QDate(2024, 1, 31) << 1 << QDate(2024, 3, 2);
        QTest::newRow("30 January in a leap year") << QDate(2024, 1, 30) << 1 << QDate(2024, 3, 1);
        QTest::newRow("29 January in a common year") << QDate(2025, 1, 29) << 1 << QDate(2025, 3, 1);
        QTest::newRow("day that exists is kept") << QDate(2025, 1, 15) << 1 << QDate(2025, 2, 15);
        QTest::newRow("31 May + 1 month") << QDate(2025, 5, 31) << 1 << QDate(2025, 7, 1);
        // The month is settled first, December plus 2 being February 2026, and the 31 days are
        // then counted from there to 3 March.
        QTest::newRow("across the year end") << QDate(2025, 12, 31) << 2 << QDate(2026, 3, 3);
        QTest::newRow("many months") << QDate(2025, 11, 30) << 14 << QDate(2027, 1, 30);
        // A whole year can overflow as well: February 2025 has no 29th, so the result is 1 March.
        QTest::newRow("29 February + 12 months") << QDate(2024, 2, 29) << 12 << QDate(2025, 3, 1);
        QTest::newRow("no months") << QDate(2025, 1, 31) << 0 << QDate(2025, 1, 31);
        // One month back is February, and its missing 31st runs forward again, so the result lies
        // in the month it started from.
        QTest::newRow("backwards overflows too") << QDate(2025, 3, 31) << -1 << QDate(2025, 3, 3);
        QTest::newRow("backwards across the year start") << QDate(2025, 1, 10) << -13 << QDate(2023, 12, 10);
        QTest::newRow("backwards whole years") << QDate(2025, 6, 30) << -24 << QDate(2023, 6, 30);
    }
    void addsMonthsOverflowing()
    {
        QFETCH(QDate, date);
        QFETCH(int, months);
        QFETCH(QDate, expected);
        QCOMPARE(addMonthsOverflowing(date, months), expected);
    }

    void clampingStaysWithQDate()
    {
        // The two rules differ exactly where a month is too short.
        QCOMPARE(QDate(2025, 1, 31).addMonths(1), QDate(2025, 2, 28));
        // Guards against replacing the function with QDate::addMonths, which stops at the last day
        // of the month.
        QVERIFY(addMonthsOverflowing(QDate(2025, 1, 31), 1) != QDate(2025, 1, 31).addMonths(1));
    }

    void normalizesEachPart_data()
    {
        QTest::addColumn<qint64>("year");
        QTest::addColumn<qint64>("month");
        QTest::addColumn<qint64>("day");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("a valid date as it is") << qint64(2026) << qint64(3) << qint64(5) << QDate(2026, 3, 5);
        QTest::newRow("month 13 is next January") << qint64(2026) << qint64(13) << qint64(1) << QDate(2027, 1, 1);
        QTest::newRow("month 0 is last December") << qint64(2026) << qint64(0) << qint64(1) << QDate(2025, 12, 1);
        // Month 1 is January 2026, so twelve less, month -11, is January 2025, and month -12 is
        // the December before it.
        QTest::newRow("month -11") << qint64(2026) << qint64(-11) << qint64(1) << QDate(2025, 1, 1);
        QTest::newRow("month -12") << qint64(2026) << qint64(-12) << qint64(1) << QDate(2024, 12, 1);
        // Day 0 is the day before the first, which gives the last day of the previous month
        // without knowing its length.
        QTest::newRow("day 0 is the month's eve") << qint64(2026) << qint64(3) << qint64(0) << QDate(2026, 2, 28);
        QTest::newRow("day 0 in a leap year") << qint64(2024) << qint64(3) << qint64(0) << QDate(2024, 2, 29);
        QTest::newRow("last day of December") << qint64(2026) << qint64(13) << qint64(0) << QDate(2026, 12, 31);
        // Counting back from 1 January, day 0 is 31 December and day -1 is 30 December.
        QTest::newRow("negative day") << qint64(2026) << qint64(1) << qint64(-1) << QDate(2025, 12, 30);
        QTest::newRow("day 32") << qint64(2026) << qint64(1) << qint64(32) << QDate(2026, 2, 1);
        QTest::newRow("day 366 of a common year") << qint64(2025) << qint64(1) << qint64(366) << QDate(2026, 1, 1);
        // The extremes of qint64 would overflow a plain addition or subtraction; the answer must
        // be a null date, not one from a wrapped number.
        QTest::newRow("absurd year") << std::numeric_limits<qint64>::max() << qint64(1) << qint64(1) << QDate();
        QTest::newRow("absurd month") << qint64(2026) << std::numeric_limits<qint64>::min() << qint64(1) << QDate();
        QTest::newRow("absurd day") << qint64(2026) << qint64(1) << std::numeric_limits<qint64>::max() << QDate();
    }
    void normalizesEachPart()
    {
        QFETCH(qint64, year);
        QFETCH(qint64, month);
        QFETCH(qint64, day);
        QFETCH(QDate, expected);
        QCOMPARE(normalizedDate(year, month, day), expected);
    }

    void invalidDatesStayInvalid()
    {
        // An invalid start date is passed on as invalid, so callers can check the result alone.
        QVERIFY(!addMonthsOverflowing(QDate(), 1).isValid());
    }

    void extremeMonthCountsDoNotOverflow()
    {
        // 2^31 - 1 months is 178 956 970 years and 7 months.
        QCOMPARE(addMonthsOverflowing(QDate(2025, 1, 31), std::numeric_limits<int>::max()),
                 QDate(178958995, 8, 31));
        // The smallest int is one month further from zero: 178 956 970 years and 8 months. Taking
        // the years from 2025 gives -178954945, and 8 months back from January is May of the year
        // before.
        QCOMPARE(addMonthsOverflowing(QDate(2025, 1, 31), std::numeric_limits<int>::min()),
                 QDate(-178954946, 5, 31));
    }
};

QTEST_GUILESS_MAIN(CalendarTest)
#include "calendar_test.moc"
