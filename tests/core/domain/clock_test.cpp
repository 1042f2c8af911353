/*
 * Checks a clock that is set by hand and one that reads the computer's time. The hand-set clock
 * allows comparison with exact instants; the real one can only be bracketed between two readings
 * taken around it. Each test builds its own clock, so no state passes from one to the next.
 */
#include "core/domain/clock.h"

#include <QTest>
#include <QTimeZone>

using namespace std::chrono_literals;

class ClockTest : public QObject
{
    Q_OBJECT

private slots:
    void fixedClockKeepsTheInstantInUtc()
    {
        // 10:00 at +02:00 is 08:00 UTC.
        FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::OffsetFromUTC, 7200));
        QCOMPARE(clock.nowUtc(), QDateTime(QDate(2026, 3, 5), QTime(8, 0), Qt::UTC));
        // QDateTime compares instants, so an equal moment held in another offset would pass above;
        // the time spec has to be checked separately.
        QCOMPARE(clock.nowUtc().timeSpec(), Qt::UTC);
        QCOMPARE(clock.nowUtc().time(), QTime(8, 0));
    }

    void fixedClockMovesOnlyWhenTold()
    {
        FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59), Qt::UTC));
        QCOMPARE(clock.nowUtc(), clock.nowUtc());
        clock.advance(1500ms);
        // 23:59:59 plus 1.5 s crosses midnight, so the date must move along with the time.
        QCOMPARE(clock.nowUtc(), QDateTime(QDate(2026, 3, 6), QTime(0, 0, 0, 500), Qt::UTC));
        clock.advance(-2s);
        QCOMPARE(clock.nowUtc(), QDateTime(QDate(2026, 3, 5), QTime(23, 59, 58, 500), Qt::UTC));
        clock.set(QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC));
        QCOMPARE(clock.nowUtc(), QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC));
    }

    void todayIsTheLocalDay()
    {
        // 23:30 UTC is already the next day in Maputo (UTC+2).
        const FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(23, 30), Qt::UTC));
        QCOMPARE(clock.todayLocal(), QDate(2026, 3, 6));
    }

    void systemClockReadsTheComputersClockInUtc()
    {
        const SystemClock clock;
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const QDateTime now = clock.nowUtc();
        const QDateTime after = QDateTime::currentDateTimeUtc();
        QCOMPARE(now.timeSpec(), Qt::UTC);
        // Both bounds are inclusive because the readings can fall in the same millisecond.
        QVERIFY(before <= now);
        QVERIFY(now <= after);
    }
};

QTEST_GUILESS_MAIN(ClockTest)
#include "clock_test.moc"
