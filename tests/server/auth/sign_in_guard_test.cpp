/*
 * Tests the stored half of the lock-out on a clock moved by hand. Failures are recorded per
 * address; five within fifteen minutes lock it for thirty, and a success clears the count. The
 * same guard also spaces out recovery mails. Each helper call runs in its own transaction, so the
 * state has to survive from one to the next.
 */
#include "auth_store_fixture.h"

#include <QTest>

using server::Transaction;
using namespace std::chrono_literals;

class SignInGuardTest : public QObject
{
    Q_OBJECT

private:
    // True means that this very failure set the lock, not merely that it was recorded.
    static bool fail(AuthStoreFixture &f, const QString &email)
    {
        return f.write([&](Transaction &tx) { return f.store->guard.recordFailure(tx, email); });
    }
    static bool locked(AuthStoreFixture &f, const QString &email)
    {
        return f.read([&](Transaction &tx) { return f.store->guard.isLocked(tx, email); });
    }

private slots:
    void fifthFailureLocksForThirtyMinutes()
    {
        AuthStoreFixture f;
        const QString email = u"ana@exemplo.co.mz"_qs;
        // The failures fall at minutes 0, 1, 2 and 3 and the fifth at minute 4, so the lock runs
        // from minute 4 up to, but not including, minute 34.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(!fail(f, email));
            f.clock.advance(1min);
        }
        QVERIFY(!locked(f, email));
        QVERIFY(fail(f, u" ANA@exemplo.co.mz"_qs));   // the same address, spelt otherwise
        QVERIFY(locked(f, email));
        QVERIFY(!locked(f, u"rui@exemplo.co.mz"_qs));
        f.clock.advance(29min);
        QVERIFY(locked(f, email));
        f.clock.advance(1min);
        QVERIFY(!locked(f, email));
        // The lock spent the count: one more failure does not lock again.
        QVERIFY(!fail(f, email));
    }

    void failuresOlderThanFifteenMinutesDoNotCount()
    {
        AuthStoreFixture f;
        const QString email = u"ana@exemplo.co.mz"_qs;
        for (int i = 0; i < 4; ++i)
            fail(f, email);
        // At exactly fifteen minutes the four failures are already outside the window; otherwise
        // the next one would be the fifth and would lock.
        f.clock.advance(15min);
        QVERIFY(!fail(f, email));
        QVERIFY(!locked(f, email));
    }

    void successForgetsTheFailures()
    {
        AuthStoreFixture f;
        const QString email = u"ana@exemplo.co.mz"_qs;
        for (int i = 0; i < 4; ++i)
            fail(f, email);
        f.write([&](Transaction &tx) { f.store->guard.recordSuccess(tx, email); });
        // Four more failures pass and the fifth locks, so the success has set the count back to
        // zero.
        for (int i = 0; i < 4; ++i)
            QVERIFY(!fail(f, email));
        QVERIFY(fail(f, email));
    }

    void addressesWithoutAccountLockAlike()
    {
        // Otherwise the lock would tell which addresses have an account.
        AuthStoreFixture f;
        for (int i = 0; i < 5; ++i)
            fail(f, u"ninguem@exemplo.co.mz"_qs);
        QVERIFY(locked(f, u"ninguem@exemplo.co.mz"_qs));
    }

    void oldFailuresOfOtherAddressesAreForgotten()
    {
        AuthStoreFixture f;
        fail(f, u"a@exemplo.co.mz"_qs);
        fail(f, u"b@exemplo.co.mz"_qs);
        f.clock.advance(16min);
        // Recording this failure also removes the expired rows of the other two addresses, which
        // keeps the table from growing with each address ever tried.
        fail(f, u"c@exemplo.co.mz"_qs);
        // Counted in SQL because the guard's own answers would not reveal leftover rows: expired
        // failures do not count anyway.
        const qint64 rows = f.read([](Transaction &tx) {
            return tx.one(u"SELECT COUNT(*) AS n FROM auth_sign_in_failures"_qs)->whole(u"n"_qs);
        });
        QCOMPARE(rows, 1);
    }

    void oneRecoveryMailPerMinutePerAddress()
    {
        AuthStoreFixture f;
        // Asking and recording are one step: true allows the mail and starts the interval.
        auto admit = [&](const QString &email) {
            return f.write([&](Transaction &tx) { return f.store->guard.admitRecovery(tx, email); });
        };
        QVERIFY(admit(u"ana@exemplo.co.mz"_qs));
        QVERIFY(!admit(u"Ana@Exemplo.co.mz"_qs));
        QVERIFY(admit(u"rui@exemplo.co.mz"_qs));
        f.clock.advance(59s);
        QVERIFY(!admit(u"ana@exemplo.co.mz"_qs));
        // Sixty seconds after the admitted request the address is free again, so the refused tries
        // in between have not prolonged the wait.
        f.clock.advance(1s);
        QVERIFY(admit(u"ana@exemplo.co.mz"_qs));
        QVERIFY(!admit(u"ana@exemplo.co.mz"_qs));
    }
};

QTEST_GUILESS_MAIN(SignInGuardTest)
#include "sign_in_guard_test.moc"
