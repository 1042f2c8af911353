/*
 * Checks the time arithmetic behind sign-in throttling: when failures add up to a lock, how long a
 * lock holds, and how recovery mails are spaced. Each call receives the current instant as an
 * argument, so no test waits or reads a clock. Qt Test runs a slot once for each row of the _data
 * slot that shares its name. Several rows sit exactly on a limit, where a mix-up of < and <= would
 * show.
 */
#include "server/auth/sign_in_throttle.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
constexpr qint64 kMinute = 60'000;
constexpr qint64 kNow = 1'800'000'000'000;
}

// Test columns travel as QVariant, so column types that Qt does not know itself are registered as
// metatypes.
Q_DECLARE_METATYPE(std::vector<qint64>)
Q_DECLARE_METATYPE(std::optional<qint64>)

class SignInThrottleTest : public QObject
{
    Q_OBJECT

private slots:
    void locksAtTheFifthFailureInsideTheWindow_data()
    {
        QTest::addColumn<std::vector<qint64>>("failures");
        QTest::addColumn<std::optional<qint64>>("lockedUntil");
        // The lock is counted from the newest failure: kNow plus 30 * 60'000 ms.
        const std::optional<qint64> locked = kNow + 30 * kMinute;
        QTest::newRow("first failure") << std::vector<qint64>{kNow} << std::optional<qint64>();
        QTest::newRow("fourth failure")
            << std::vector<qint64>{kNow - 3 * kMinute, kNow - 2 * kMinute, kNow - kMinute, kNow}
            << std::optional<qint64>();
        QTest::newRow("fifth failure within fifteen minutes")
            << std::vector<qint64>{kNow - 14 * kMinute, kNow - 3 * kMinute, kNow - 2 * kMinute, kNow - kMinute, kNow}
            << locked;
        // At 15 minutes to the millisecond the oldest entry drops out, which leaves four failures
        // and no lock.
        QTest::newRow("oldest failure exactly fifteen minutes ago no longer counts")
            << std::vector<qint64>{kNow - 15 * kMinute, kNow - 3 * kMinute, kNow - 2 * kMinute, kNow - kMinute, kNow}
            << std::optional<qint64>();
        QTest::newRow("five failures all in the same second")
            << std::vector<qint64>{kNow, kNow, kNow, kNow, kNow} << locked;
        QTest::newRow("old failures of yesterday do not add up")
            << std::vector<qint64>{kNow - 1440 * kMinute, kNow - 1439 * kMinute, kNow - 1438 * kMinute,
                                   kNow - 1437 * kMinute, kNow}
            << std::optional<qint64>();
    }
    void locksAtTheFifthFailureInsideTheWindow()
    {
        QFETCH(std::vector<qint64>, failures);
        QFETCH(std::optional<qint64>, lockedUntil);
        QCOMPARE(auth::lockAfterFailure(auth::SignInThrottlePolicy(), failures, kNow), lockedUntil);
    }

    void lockLastsThirtyMinutes_data()
    {
        QTest::addColumn<qint64>("now");
        QTest::addColumn<bool>("locked");
        QTest::newRow("just locked") << kNow << true;
        QTest::newRow("29 minutes later") << kNow + 29 * kMinute << true;
        // The end instant itself is already free, so a lock covers its start but not its end.
        QTest::newRow("30 minutes later") << kNow + 30 * kMinute << false;
    }
    void lockLastsThirtyMinutes()
    {
        QFETCH(qint64, now);
        QFETCH(bool, locked);
        QCOMPARE(auth::isLocked(kNow + 30 * kMinute, now), locked);
        QVERIFY(!auth::isLocked(std::nullopt, now));
    }

    void oneRecoveryMailPerMinute_data()
    {
        QTest::addColumn<std::optional<qint64>>("lastRequest");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("never asked") << std::optional<qint64>() << true;
        QTest::newRow("asked a second ago") << std::optional<qint64>(kNow - 1000) << false;
        // This is 59'999 ms ago, one millisecond short of the minute.
        QTest::newRow("asked 59.999 s ago") << std::optional<qint64>(kNow - kMinute + 1) << false;
        QTest::newRow("asked a minute ago") << std::optional<qint64>(kNow - kMinute) << true;
        // Without this case a clock set back would block recovery until it caught up.
        QTest::newRow("clock set back: stored instant in the future") << std::optional<qint64>(kNow + kMinute) << true;
    }
    void oneRecoveryMailPerMinute()
    {
        QFETCH(std::optional<qint64>, lastRequest);
        QFETCH(bool, allowed);
        QCOMPARE(auth::recoveryAllowed(auth::SignInThrottlePolicy(), lastRequest, kNow), allowed);
    }

    void policyIsAdjustable()
    {
        // The window keeps its default, so two failures one minute apart both count and reach the
        // lowered limit.
        auth::SignInThrottlePolicy policy;
        policy.maxFailures = 2;
        policy.lockDuration = 5min;
        QCOMPARE(auth::lockAfterFailure(policy, {kNow - kMinute, kNow}, kNow), std::optional<qint64>(kNow + 5 * kMinute));
    }
};

QTEST_GUILESS_MAIN(SignInThrottleTest)
#include "sign_in_throttle_test.moc"
