#include "server/api/caller_cache.h"

#include <QtTest>

using namespace server;
using namespace std::chrono_literals;

// The cache of who sessions speak for: an entry never outlives a change
// committed after its state was read, nor its lifetime, nor the size bound.
class CallerCacheTest : public QObject
{
    Q_OBJECT

private:
    static CachedCaller callerOf(const QString &userId, const QString &organizationId)
    {
        Membership membership;
        membership.organizationId = organizationId;
        membership.status = u"active"_qs;
        return CachedCaller{auth::AccessIdentity{userId, u"a@exemplo.co.mz"_qs, u"s-"_qs + userId}, membership};
    }

private slots:
    void servesAnEntryWhileItsEpochAndLifetimeLast()
    {
        CallerCache cache(3s, 100);
        const auto start = CallerCache::Clock::now();
        cache.store(u"s1"_qs, false, callerOf(u"u1"_qs, u"o1"_qs), 7, start);
        const std::optional<CachedCaller> hit = cache.find(u"s1"_qs, false, 7, start + 2s);
        QVERIFY(hit.has_value());
        QCOMPARE(hit->membership->organizationId, QStringLiteral("o1"));
        QVERIFY(!cache.find(u"s1"_qs, true, 7, start + 2s).has_value());   // the other membership view
        QVERIFY(!cache.find(u"s1"_qs, false, 7, start + 3s).has_value());
        QVERIFY(!cache.find(u"s2"_qs, false, 7, start).has_value());
    }

    void aReaderThatReadBeforeACommitNeverServesWhatItRead()
    {
        CallerCache cache(3s, 100);
        // The reader takes the epoch, reads the old state; a writer commits
        // and advances the epoch; only then does the reader store.
        const quint64 readBefore = 4;
        const quint64 afterTheCommit = readBefore + 1;
        cache.store(u"s1"_qs, false, callerOf(u"u1"_qs, u"old-organisation"_qs), readBefore);
        QVERIFY(!cache.find(u"s1"_qs, false, afterTheCommit).has_value());
        // A reader that starts after the commit fills it again.
        cache.store(u"s1"_qs, false, callerOf(u"u1"_qs, u"new-organisation"_qs), afterTheCommit);
        QCOMPARE(cache.find(u"s1"_qs, false, afterTheCommit)->membership->organizationId,
                 QStringLiteral("new-organisation"));
    }

    void staysWithinItsBound()
    {
        CallerCache cache(3s, 10);
        const auto start = CallerCache::Clock::now();
        for (int i = 0; i < 25; ++i)
            cache.store(u"s"_qs + QString::number(i), false, callerOf(QString::number(i), u"o"_qs), 1, start);
        QVERIFY(cache.size() <= 10);

        // Expired entries make room first; live ones stay.
        CallerCache full(3s, 10);
        for (int i = 0; i < 9; ++i)
            full.store(u"s"_qs + QString::number(i), false, callerOf(QString::number(i), u"o"_qs), 1, start);
        full.store(u"young"_qs, false, callerOf(u"young"_qs, u"o"_qs), 1, start + 4s);
        QCOMPARE(full.size(), std::size_t(10));
        full.store(u"late"_qs, false, callerOf(u"late"_qs, u"o"_qs), 1, start + 5s);
        QCOMPARE(full.size(), std::size_t(2));
        QVERIFY(full.find(u"young"_qs, false, 1, start + 5s).has_value());
    }
};

QTEST_GUILESS_MAIN(CallerCacheTest)
#include "caller_cache_test.moc"
