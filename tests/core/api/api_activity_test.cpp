/*
 * Checks how ApiActivity counts running calls and tells its listeners about them. Work is counted
 * either through track(), which wraps a task, or through a Scope, which counts for as long as it
 * lives. Both the start and the end of an action set off a pass over the listeners, and these read
 * the current counts back from the object. The tests use short coroutines so that an action stays
 * open long enough to be seen.
 */
#include "core/api/api_activity.h"
#include "core/domain/errors.h"
#include "support/await.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>

using testing_support::await;

namespace {

// The 5 ms sleep suspends the task, so track() returns while the action is still counted;
// overlappingActionsAreCountedTogether relies on that.
QCoro::Task<int> answerLater(int value)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    co_return value;
}

QCoro::Task<int> failLater()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    throw ApiFailure(QStringLiteral("recusado"), 422);
}

} // namespace

class ApiActivityTest : public QObject
{
    Q_OBJECT

private slots:
    void tracksReadsAndWritesApart();
    void failedActionStillEndsItsCount();
    void overlappingActionsAreCountedTogether();
    void listenerChangesDoNotDisturbThePass();
    void removedListenerHearsNothingMore();
    void isOneInstance();
};

void ApiActivityTest::tracksReadsAndWritesApart()
{
    ApiActivity activity;
    QList<std::pair<int, int>> seen;
    // Listeners receive no arguments, so this one records the pair it reads at that moment.
    activity.addListener([&] { seen.append({activity.reads(), activity.writes()}); });
    QSignalSpy changed(&activity, &ApiActivity::changed);
    const auto read = await(activity.track([] { return answerLater(7); }, false));
    QCOMPARE(*read.value, 7);
    QVERIFY(await(activity.track([] { return answerLater(8); }, true)).ok());
    // Each action adds two entries, one at its start and one at its end: the read gives {1, 0}
    // then {0, 0}, the write {0, 1} then {0, 0}.
    QCOMPARE(seen, (QList<std::pair<int, int>>{{1, 0}, {0, 0}, {0, 1}, {0, 0}}));
    QCOMPARE(changed.count(), 4);
}

void ApiActivityTest::failedActionStillEndsItsCount()
{
    ApiActivity activity;
    QList<int> writes;
    activity.addListener([&] { writes.append(activity.writes()); });
    const auto outcome = await(activity.track([] { return failLater(); }, true));
    QCOMPARE(outcome.apiStatus(), 422);
    QCOMPARE(writes, (QList<int>{1, 0}));
}

void ApiActivityTest::overlappingActionsAreCountedTogether()
{
    ApiActivity activity;
    auto first = activity.track([] { return answerLater(1); }, false);
    auto second = activity.track([] { return answerLater(2); }, false);
    auto third = activity.track([] { return answerLater(3); }, true);
    QCOMPARE(activity.reads(), 2);
    QCOMPARE(activity.writes(), 1);
    await(std::move(first));
    await(std::move(second));
    await(std::move(third));
    QCOMPARE(activity.reads(), 0);
    QCOMPARE(activity.writes(), 0);
}

void ApiActivityTest::listenerChangesDoNotDisturbThePass()
{
    ApiActivity activity;
    QStringList calls;
    // Declared before the first listener, which captures it by reference and needs the id assigned
    // further down.
    ApiActivity::ListenerId second = 0;
    activity.addListener([&] {
        calls << QStringLiteral("first");
        activity.removeListener(second);
        activity.addListener([&] { calls << QStringLiteral("added"); });
    });
    second = activity.addListener([&] { calls << QStringLiteral("second"); });
    {
        const ApiActivity::Scope counted(activity, false);
        // "second" still runs although "first" has just removed it, and "added" waits: a pass
        // keeps the list it started with.
        QCOMPARE(calls, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    }
    // The next pass sees the changed list: "second" gone, one "added" per earlier pass.
    QCOMPARE(calls.mid(2), (QStringList{QStringLiteral("first"), QStringLiteral("added")}));
}

void ApiActivityTest::removedListenerHearsNothingMore()
{
    ApiActivity activity;
    int heard = 0;
    const auto id = activity.addListener([&] { ++heard; });
    { const ApiActivity::Scope counted(activity, true); }
    activity.removeListener(id);
    { const ApiActivity::Scope counted(activity, true); }
    QCOMPARE(heard, 2);
}

void ApiActivityTest::isOneInstance()
{
    QCOMPARE(&apiActivity(), &apiActivity());
}

QTEST_GUILESS_MAIN(ApiActivityTest)
#include "api_activity_test.moc"
