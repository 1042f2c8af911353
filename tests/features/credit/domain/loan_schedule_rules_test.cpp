/*
 * Pins down the three rules a repayment schedule is built from: how many payments a term in months
 * gives, what rate applies to one payment period, and when payment n falls due. Each rule is a
 * free function fed from its own table, and an unknown frequency is treated as monthly in all
 * three. Due dates are tried with both QDate and QDateTime, because calendar steps and day steps
 * treat the time of day differently.
 */
#include "features/credit/domain/loan_schedule_rules.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class LoanScheduleRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void periods_data()
    {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<qint64>("months");
        QTest::addColumn<int>("periods");
        QTest::newRow("weekly 12") << u"weekly"_s << qint64(12) << 52;
        // Weekly counts are months * 52 / 12 rounded to the nearest whole number, so 4.33 gives 4
        // payments.
        QTest::newRow("weekly 1 (4.33)") << u"weekly"_s << qint64(1) << 4;
        QTest::newRow("weekly 3 (13)") << u"weekly"_s << qint64(3) << 13;
        QTest::newRow("biweekly 3 (6.5 rounds up)") << u"biweekly"_s << qint64(3) << 7;
        QTest::newRow("biweekly 12") << u"biweekly"_s << qint64(12) << 26;
        QTest::newRow("quarterly 1") << u"quarterly"_s << qint64(1) << 1;
        // Quarters round up instead: 4 / 3 = 1.33 gives 2 payments, where rounding to nearest
        // would give 1.
        QTest::newRow("quarterly 4 (ceiling)") << u"quarterly"_s << qint64(4) << 2;
        QTest::newRow("quarterly 12") << u"quarterly"_s << qint64(12) << 4;
        QTest::newRow("monthly 0 is at least 1") << u"monthly"_s << qint64(0) << 1;
        QTest::newRow("monthly -5 is at least 1") << u"monthly"_s << qint64(-5) << 1;
        QTest::newRow("monthly 18") << u"monthly"_s << qint64(18) << 18;
        QTest::newRow("monthly 20 000 is at most 10 000") << u"monthly"_s << qint64(20000) << 10000;
        // The cap applies to the number of payments, not to the months: 3000 is under 10 000, but
        // 3000 * 52 / 12 = 13 000 is not.
        QTest::newRow("weekly beyond the bound") << u"weekly"_s << qint64(3000) << 10000;
        QTest::newRow("unknown frequency counts months") << u"daily"_s << qint64(7) << 7;
        // The count has to be bounded while it is still wide, since narrowing the largest qint64
        // to int first would lose its value.
        QTest::newRow("huge months") << u"monthly"_s << std::numeric_limits<qint64>::max() << 10000;
    }
    void periods()
    {
        QFETCH(QString, frequency);
        QFETCH(qint64, months);
        QFETCH(int, periods);
        QCOMPARE(periodsForMonths(frequency, months), periods);
    }

    void rate_data()
    {
        QTest::addColumn<QString>("ratePeriod");
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<double>("rate");
        // 1 200 basis points: x = 0.12
        QTest::newRow("monthly rate, weekly") << u"monthly"_s << u"weekly"_s << 0.12 * 12 / 52;
        QTest::newRow("monthly rate, biweekly") << u"monthly"_s << u"biweekly"_s << 0.12 * 12 / 26;
        // A monthly rate is scaled to a year and then split by the payments in a year: 0.12 * 12 /
        // 4 = 0.36. An annual rate is only split, giving 0.12 / 4 = 0.03.
        QTest::newRow("monthly rate, quarterly") << u"monthly"_s << u"quarterly"_s << 0.36;
        QTest::newRow("monthly rate, monthly") << u"monthly"_s << u"monthly"_s << 0.12;
        QTest::newRow("annual rate, weekly") << u"annual"_s << u"weekly"_s << 0.12 / 52;
        QTest::newRow("annual rate, biweekly") << u"annual"_s << u"biweekly"_s << 0.12 / 26;
        QTest::newRow("annual rate, quarterly") << u"annual"_s << u"quarterly"_s << 0.03;
        QTest::newRow("annual rate, monthly") << u"annual"_s << u"monthly"_s << 0.01;
        QTest::newRow("unknown period is annual") << u"term"_s << u"other"_s << 0.01;
    }
    void rate()
    {
        QFETCH(QString, ratePeriod);
        QFETCH(QString, frequency);
        QFETCH(double, rate);
        QCOMPARE(periodRate(ratePeriod, frequency, 1200), rate);
    }

    void calendarDueDates_data()
    {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QList<QDate>>("dues");
        // Days past the end of a month spill into the next one, so 31 February 2025 becomes 3
        // March. Counting from the start, not from the previous due date, brings the second
        // payment back to 31 March.
        QTest::newRow("31 January, common year")
            << u"monthly"_s << QDate(2025, 1, 31) << QList<QDate>{{2025, 3, 3}, {2025, 3, 31}, {2025, 5, 1}};
        QTest::newRow("31 January, leap year")
            << u"monthly"_s << QDate(2024, 1, 31) << QList<QDate>{{2024, 3, 2}, {2024, 3, 31}, {2024, 5, 1}};
        QTest::newRow("quarterly from 30 November")
            << u"quarterly"_s << QDate(2025, 11, 30) << QList<QDate>{{2026, 3, 2}, {2026, 5, 30}, {2026, 8, 30}};
        QTest::newRow("weekly") << u"weekly"_s << QDate(2025, 12, 25) << QList<QDate>{{2026, 1, 1}, {2026, 1, 8}};
        QTest::newRow("biweekly") << u"biweekly"_s << QDate(2024, 2, 20) << QList<QDate>{{2024, 3, 5}, {2024, 3, 19}};
        QTest::newRow("unknown is monthly") << u"x"_s << QDate(2026, 3, 5) << QList<QDate>{{2026, 4, 5}};
    }
    void calendarDueDates()
    {
        QFETCH(QString, frequency);
        QFETCH(QDate, start);
        QFETCH(QList<QDate>, dues);
        const QDateTime startMoment(start, QTime(15, 45));
        // Payments are numbered from 1, and both overloads of dueDate must agree on the date.
        for (int i = 0; i < dues.size(); ++i) {
            QCOMPARE(dueDate(frequency, start, i + 1), dues[i]);
            const QDateTime due = dueDate(frequency, startMoment, i + 1);
            QCOMPARE(due.date(), dues[i]);
            // Calendar steps land at midnight; day steps keep the start's time.
            const bool inDays = frequency == u"weekly"_s || frequency == u"biweekly"_s;
            QCOMPARE(due.time(), inDays ? QTime(15, 45) : QTime(0, 0));
        }
    }

    void dayStepsAreWholeDaysOfTwentyFourHours()
    {
        const QDateTime start(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC);
        // Elapsed seconds are compared instead of dates, so a step of any other length would show.
        QCOMPARE(start.secsTo(dueDate(u"weekly"_s, start, 3)), qint64(21) * 86400);
        QCOMPARE(dueDate(u"monthly"_s, start, 1), QDateTime(QDate(2026, 4, 5), QTime(0, 0), Qt::UTC));
    }

    void calendarStepsKeepTheStartsTimeRepresentation()
    {
        const QDateTime offset(QDate(2026, 1, 31), QTime(10, 0), Qt::OffsetFromUTC, 2 * 3600);
        const QDateTime due = dueDate(u"quarterly"_s, offset, 1);
        // QDateTime equality compares instants, so the time representation and the offset need
        // checks of their own. The date is 1 May because April has no 31st.
        QCOMPARE(due.timeSpec(), Qt::OffsetFromUTC);
        QCOMPARE(due.offsetFromUtc(), 2 * 3600);
        QCOMPARE(due, QDateTime(QDate(2026, 5, 1), QTime(0, 0), Qt::OffsetFromUTC, 2 * 3600));
        const QDateTime local(QDate(2026, 1, 31), QTime(10, 0));
        QCOMPARE(dueDate(u"monthly"_s, local, 2).timeSpec(), Qt::LocalTime);
    }
};

QTEST_GUILESS_MAIN(LoanScheduleRulesTest)
#include "loan_schedule_rules_test.moc"
