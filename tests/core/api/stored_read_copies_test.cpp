/*
 * Moves a hand-driven clock forward and checks what pruneStoredCopies() removes from the in-memory
 * store. Each copy has a companion record under a matching "cacheUse" key that dates its last use,
 * and the tests look at both entries, since they should come and go together. Every test builds
 * its own fixture, so neither store nor clock carries over from one to the next.
 */
#include "repository_fixture.h"
#include "support/await.h"

#include <QRegularExpression>
#include <QTest>

using testing_support::await;
using namespace std::chrono_literals;

// Stored read copies live 30 days from their last use: the live read that
// stored them or an answer given from them when the server did not answer.
class StoredReadCopiesTest : public QObject
{
    Q_OBJECT

private slots:
    void copiesLastThirtyDaysFromTheirLastUse_data();
    void copiesLastThirtyDaysFromTheirLastUse();
    void copyFromAnOlderVersionStartsItsThirtyDaysAtThePruning();
    void recordsOfRemovedCopiesGo();
    void otherBackendsAreLeftAlone();
    void failingStoreLeavesTheCopyForNextTime();
};

namespace {

const QString kPath = QStringLiteral("/loans?limit=50");

QString useKey(const QString &copyKey)
{
    // Everything after ".cache." is kept, so "orbalend.v3.5c0fe.cache.user-1.0.X" gives
    // "orbalend.v3.5c0fe.cacheUse.user-1.0.X".
    return QStringLiteral("orbalend.v3.") + RepositoryFixture::kScope + QStringLiteral(".cacheUse.")
        + copyKey.section(QStringLiteral(".cache."), 1);
}

void advanceDays(RepositoryFixture &fixture, int days)
{
    fixture.clock.advance(std::chrono::hours(24) * days);
}

// A live read of kPath on the fixture's day.
void readLive(RepositoryFixture &fixture)
{
    // The reply serves one request only; a later read in the same test needs its own.
    fixture.transport.reply(QStringLiteral("GET"), kPath, Json::parse(R"([{"id":"l1"}])"));
    QVERIFY(await(fixture.repository->get(kPath)).ok());
}

} // namespace

void StoredReadCopiesTest::copiesLastThirtyDaysFromTheirLastUse_data()
{
    QTest::addColumn<int>("answeredOfflineOnDay");   // 0: never
    QTest::addColumn<int>("prunedOnDay");
    QTest::addColumn<bool>("kept");
    QTest::newRow("29 days after the read") << 0 << 29 << true;
    // The limit is inclusive: at exactly 30 days the copy stays, and a day later it goes.
    QTest::newRow("30 days after the read") << 0 << 30 << true;
    QTest::newRow("31 days after the read") << 0 << 31 << false;
    // Day 45 is past 30 days from the read but only 25 from the offline answer on day 20, so this
    // row fails if that answer does not count as a use.
    QTest::newRow("25 days after an offline answer") << 20 << 45 << true;
    QTest::newRow("31 days after an offline answer") << 20 << 51 << false;
}

void StoredReadCopiesTest::copiesLastThirtyDaysFromTheirLastUse()
{
    QFETCH(int, answeredOfflineOnDay);
    QFETCH(int, prunedOnDay);
    QFETCH(bool, kept);
    RepositoryFixture fixture;
    const QString copy = RepositoryFixture::cacheKey(QStringLiteral("user-1"), 0, kPath);
    readLive(fixture);
    QVERIFY(fixture.memory.get(copy));
    QVERIFY(fixture.memory.get(useKey(copy)));

    int day = 0;
    if (answeredOfflineOnDay > 0) {
        advanceDays(fixture, answeredOfflineOnDay);
        day = answeredOfflineOnDay;
        // A new repository has only the device store to answer from, not what the first one held
        // in memory.
        fixture.restart();
        fixture.transport.reply(QStringLiteral("GET"), kPath,
                                ApiFailure(QStringLiteral("Servidor indisponível. A operação não foi alterada."), 0));
        // Must be set before the read; Qt Test also fails the test if the expected warning never
        // comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^GET /loans")));
        QVERIFY(await(fixture.repository->get(kPath)).ok());
    }
    // The clock has already moved by day, so pruning on day 51 after an answer on day 20 advances
    // 31 more.
    advanceDays(fixture, prunedOnDay - day);
    fixture.restart();
    fixture.repository->pruneStoredCopies();
    QCOMPARE(fixture.memory.get(copy).has_value(), kept);
    QCOMPARE(fixture.memory.get(useKey(copy)).has_value(), kept);
}

void StoredReadCopiesTest::copyFromAnOlderVersionStartsItsThirtyDaysAtThePruning()
{
    RepositoryFixture fixture;
    const QString copy = RepositoryFixture::cacheKey(QStringLiteral("user-1"), 0, QStringLiteral("/clients"));
    // The copy is put in directly, without a use record; the first pruning must keep it and write
    // that record.
    fixture.memory.put(copy, QStringLiteral("[1]"));
    fixture.repository->pruneStoredCopies();
    QCOMPARE(fixture.memory.get(copy), std::optional<QString>(QStringLiteral("[1]")));
    QVERIFY(fixture.memory.get(useKey(copy)));

    // Pruning is not a use: if the one on day 30 renewed the record, the copy would outlive day
    // 31.
    advanceDays(fixture, 30);
    fixture.repository->pruneStoredCopies();
    QVERIFY(fixture.memory.get(copy));
    advanceDays(fixture, 1);
    fixture.repository->pruneStoredCopies();
    QVERIFY(!fixture.memory.get(copy));
    QVERIFY(!fixture.memory.get(useKey(copy)));
}

void StoredReadCopiesTest::recordsOfRemovedCopiesGo()
{
    RepositoryFixture fixture;
    const QString gone = RepositoryFixture::cacheKey(QStringLiteral("user-1"), 3, QStringLiteral("/gone"));
    // The record is dated now, so it can only go because its copy is missing, not because of its
    // age.
    fixture.memory.put(useKey(gone), fixture.clock.nowUtc().toString(Qt::ISODateWithMs));
    readLive(fixture);
    fixture.repository->pruneStoredCopies();
    QVERIFY(!fixture.memory.get(useKey(gone)));
    const QString copy = RepositoryFixture::cacheKey(QStringLiteral("user-1"), 0, kPath);
    QVERIFY(fixture.memory.get(useKey(copy)));
}

void StoredReadCopiesTest::otherBackendsAreLeftAlone()
{
    RepositoryFixture fixture;
    // These keys differ from the fixture's in the scope part. With a use dated 2020 and 400 more
    // days on the clock, age alone would remove them, so their survival shows that pruning stays
    // within its own scope.
    const QString other = QStringLiteral("orbalend.v3.0ther5c0pe.cache.user-1.0.L2xvYW5z");
    const QString otherUse = QStringLiteral("orbalend.v3.0ther5c0pe.cacheUse.user-1.0.L2xvYW5z");
    fixture.memory.put(other, QStringLiteral("[]"));
    fixture.memory.put(otherUse, QStringLiteral("2020-01-01T00:00:00.000Z"));
    const QString pending = RepositoryFixture::pendingKey(QStringLiteral("user-1"));
    fixture.memory.put(pending, QStringLiteral("[]"));
    advanceDays(fixture, 400);
    fixture.repository->pruneStoredCopies();
    QVERIFY(fixture.memory.get(other));
    QVERIFY(fixture.memory.get(otherUse));
    QVERIFY(fixture.memory.get(pending));
}

void StoredReadCopiesTest::failingStoreLeavesTheCopyForNextTime()
{
    RepositoryFixture fixture;
    const QString copy = RepositoryFixture::cacheKey(QStringLiteral("user-1"), 0, kPath);
    readLive(fixture);
    advanceDays(fixture, 31);
    fixture.memory.setRemovalsFail(true);
    fixture.repository->pruneStoredCopies();   // never throws
    QVERIFY(fixture.memory.get(copy));
    fixture.memory.setRemovalsFail(false);
    // The clock has not moved since the failed attempt, so this shows that the failure left the
    // copy still due for removal.
    fixture.repository->pruneStoredCopies();
    QVERIFY(!fixture.memory.get(copy));
}

// The test class is declared in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(StoredReadCopiesTest)
#include "stored_read_copies_test.moc"
