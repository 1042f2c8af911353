/*
 * Checks the life of a ResourceController run: an optional pass over the cache, the live read, and
 * the apply step that changes the shown data. A small controller of names starts runs against a
 * fake repository whose reads can be held, so a test can look at the flags in mid-run, start a
 * second run, or dispose of or delete the controller before the answer comes. A run's outcome
 * holds true when its data was applied and false when it failed, was overtaken or lost its
 * controller. The tests share a process-wide live-read flag, which makes their order matter.
 */
#include "core/api/live_read_flag.h"
#include "core/api/repository.h"
#include "core/application/resource_controller.h"
#include "core/domain/errors.h"
#include "support/await.h"

#include <QCoroFuture>
#include <QMap>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using testing_support::await;

namespace {

// Answers reads from a map; a read of a held path waits until it is released.
// Its cache-only form answers from a second map or misses.
class FakeRepository final : public Repository
{
public:
    // The flag decides how a missing path fails and what cacheOnly() returns.
    explicit FakeRepository(bool cacheOnly = false) : m_isCacheOnly(cacheOnly) {}

    // Keyed by the full path; a path in neither map is reported as not found.
    QMap<QString, Json> answers;
    QMap<QString, QString> failures;   // path → ApiFailure message (status 0)
    QStringList reads;

    // Must be called before the read starts, because get() looks for a gate once, on entry.
    void hold(const QString &path)
    {
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        m_gates.insert(path, gate);
    }
    // Takes the gate out of the map, so later reads of the path pass without waiting. Releasing a
    // path that is not held does nothing.
    void release(const QString &path)
    {
        if (auto gate = m_gates.take(path))
            gate->finish();
    }
    // Creates the cache-only twin on first use and returns the same one afterwards, so answers put
    // in before a run and reads checked after it belong to one object.
    FakeRepository &cached()
    {
        if (!m_cached)
            m_cached = std::make_unique<FakeRepository>(true);
        return *m_cached;
    }

    QCoro::Task<Json> get(QString path) override
    {
        // Noted before the wait, so a held read already counts as made.
        reads << path;
        // The coroutine keeps its own share of the gate while it waits, so the promise stays alive
        // after release() has taken it from the map.
        if (const auto gate = m_gates.value(path)) {
            const QFuture<void> released = gate->future();
            co_await released;
        }
        // Looked up after the wait: a test may still change failures and answers while the read is
        // held. A failure wins over an answer for the same path.
        if (failures.contains(path))
            throw ApiFailure(failures.value(path), 0);
        if (!answers.contains(path)) {
            // The two forms fail differently on purpose: a CacheMiss is expected to pass
            // unnoticed, while the live 404 is a failure to be shown.
            if (m_isCacheOnly)
                throw CacheMiss(path);
            throw ApiFailure(QStringLiteral("O registo solicitado não foi encontrado ou já não está disponível."), 404);
        }
        const Json answer = answers.value(path);
        co_return answer;
    }
    QCoro::Task<Json> write(QString, QString, Json) override { co_return Json::object(); }
    QCoro::Task<QByteArray> bytes(QString) override { co_return QByteArray(); }
    QCoro::Task<QList<PendingWrite>> pending() override { co_return QList<PendingWrite>{}; }
    QCoro::Task<Json> retry(PendingWrite) override { co_return Json::object(); }
    QCoro::Task<QString> cancel(PendingWrite) override { co_return QString(); }
    // A cache-only repository is its own cache, which ends the chain after one step and avoids
    // creating a twin of the twin.
    Repository &cacheOnly() override { return m_isCacheOnly ? *this : cached(); }

private:
    bool m_isCacheOnly;
    QMap<QString, std::shared_ptr<QPromise<void>>> m_gates;
    std::unique_ptr<FakeRepository> m_cached;
};

// A screen controller of one list of names.
class NamesController final : public ResourceController
{
public:
    using ResourceController::ResourceController;

    // Public so that a test can fill the screen before a run without loading anything.
    QStringList names;
    bool applyFails = false;

    // Tells the base class whether something is on screen; on this depend the cache pass and
    // whether a run shows as loading or refreshing.
    bool isEmpty() const override { return names.isEmpty(); }

    QCoro::Task<bool> load(QString path)
    {
        // The operation receives its repository as an argument because one run may call it twice,
        // first with the cache-only form and then with the live one.
        return run([this, path](Repository &repository) { return fetch(&repository, path); });
    }

private:
    // Touches nothing of the controller after the read: the controller may be
    // gone by then, and only the apply operation runs under its guard.
    QCoro::Task<Apply> fetch(Repository *repository, QString path)
    {
        // Copied before the first suspension, since reading the member after co_await could touch
        // a deleted controller.
        const bool fails = applyFails;
        const Json answer = co_await repository->get(path);
        QStringList fetched;
        for (const Json &name : answer)
            fetched << QString::fromStdString(name.get<std::string>());
        // The lambda holds this but does not use it until run() calls it. If the controller is
        // gone or the run overtaken, the lambda is dropped uncalled.
        co_return Apply([this, fetched, fails] {
            // Throws before the assignment, so a failing apply leaves the names as they were.
            if (fails)
                throw StateError(QStringLiteral("aplicação falhou"));
            names = fetched;
        });
    }
};

// Bundles the three visible states so one comparison checks them together, and a mismatch prints
// them all.
struct Flags
{
    bool loading;
    bool refreshing;
    std::optional<QString> error;
    bool operator==(const Flags &) const = default;
};

Flags flagsOf(const ResourceController &controller)
{
    return {controller.loading(), controller.refreshing(), controller.error()};
}

} // namespace

namespace QTest {
// QCOMPARE uses this to print a mismatch. QTest frees the returned text with delete[], hence
// qstrdup and not a pointer into a temporary.
template<>
char *toString(const Flags &flags)
{
    return qstrdup(qPrintable(QStringLiteral("loading %1, refreshing %2, error %3")
                                  .arg(flags.loading)
                                  .arg(flags.refreshing)
                                  .arg(flags.error.value_or(QStringLiteral("none")))));
}
} // namespace QTest

class ResourceControllerTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the flag is process-wide and only ever goes on.
    void noCachePassBeforeAnyLiveRead();
    void firstLoadGoesFromLoadingToShown();
    void cachePassFillsAnEmptyScreenAtOnce();
    void cacheMissIsSilent();
    void cachePassOnlyWhenEmpty();
    void onlyTheLatestRunIsApplied();
    void failureWhileDataIsShownKeepsTheData();
    void failingApplyIsTheRunsFailure();
    void disposalDuringARunTouchesNothing();
    void controllerDeletedDuringARun();
};

// The cache holds an answer and the screen is empty, yet the cache must stay unread while no live
// read has succeeded in this process.
void ResourceControllerTest::noCachePassBeforeAnyLiveRead()
{
    QVERIFY(!liveReadSucceeded());
    FakeRepository repository;
    repository.cached().answers.insert(QStringLiteral("/names"), Json::parse(R"(["cached"])"));
    repository.answers.insert(QStringLiteral("/names"), Json::parse(R"(["live"])"));
    NamesController controller(repository);
    QVERIFY(*await(controller.load(QStringLiteral("/names"))).value);
    QVERIFY(repository.cached().reads.isEmpty());
    QCOMPARE(controller.names, QStringList{QStringLiteral("live")});
    // Switches the flag on for the tests that follow; the ones that expect a cache pass depend on
    // it.
    noteLiveReadSucceeded();
}

void ResourceControllerTest::firstLoadGoesFromLoadingToShown()
{
    FakeRepository repository;
    repository.answers.insert(QStringLiteral("/names"), Json::parse(R"(["Ana","Bela"])"));
    repository.hold(QStringLiteral("/names"));
    NamesController controller(repository);
    // A new controller already counts as loading, so an empty screen is not mistaken for an empty
    // list before the first run.
    QCOMPARE(flagsOf(controller), (Flags{true, false, std::nullopt}));
    QSignalSpy changed(&controller, &ResourceController::changed);

    // A QCoro task starts running at once and returns at its first suspension, here the held live
    // read. The cache pass has already missed by then and left the flags untouched.
    auto running = controller.load(QStringLiteral("/names"));
    QCOMPARE(controller.generation(), 1);
    QCOMPARE(flagsOf(controller), (Flags{true, false, std::nullopt}));
    repository.release(QStringLiteral("/names"));
    QVERIFY(*await(std::move(running)).value);
    QCOMPARE(controller.names, (QStringList{QStringLiteral("Ana"), QStringLiteral("Bela")}));
    QCOMPARE(flagsOf(controller), (Flags{false, false, std::nullopt}));
    // The spy was attached before load(), so both signals of the run are counted; the cache miss
    // adds none.
    QCOMPARE(changed.count(), 2);
}

void ResourceControllerTest::cachePassFillsAnEmptyScreenAtOnce()
{
    FakeRepository repository;
    repository.cached().answers.insert(QStringLiteral("/names"), Json::parse(R"(["cached"])"));
    repository.answers.insert(QStringLiteral("/names"), Json::parse(R"(["live"])"));
    // Holds the live read alone. The cache-only twin has its own gates and answers at once.
    repository.hold(QStringLiteral("/names"));
    NamesController controller(repository);

    auto running = controller.load(QStringLiteral("/names"));
    // Before the network answers the screen already shows this run's copy
    // and refreshes it.
    QCOMPARE(controller.names, QStringList{QStringLiteral("cached")});
    // With the cached names on screen the run no longer counts as loading but as refreshing.
    QCOMPARE(flagsOf(controller), (Flags{false, true, std::nullopt}));
    repository.release(QStringLiteral("/names"));
    QVERIFY(*await(std::move(running)).value);
    QCOMPARE(controller.names, QStringList{QStringLiteral("live")});
    QCOMPARE(flagsOf(controller), (Flags{false, false, std::nullopt}));
}

void ResourceControllerTest::cacheMissIsSilent()
{
    FakeRepository repository;
    repository.answers.insert(QStringLiteral("/names"), Json::parse(R"(["live"])"));
    NamesController controller(repository);
    QVERIFY(*await(controller.load(QStringLiteral("/names"))).value);
    // Proves that the cache was really asked, so the clean flags below come from ignoring the miss
    // and not from skipping the pass.
    QCOMPARE(repository.cached().reads, QStringList{QStringLiteral("/names")});
    QCOMPARE(controller.names, QStringList{QStringLiteral("live")});
    QCOMPARE(flagsOf(controller), (Flags{false, false, std::nullopt}));
}

void ResourceControllerTest::cachePassOnlyWhenEmpty()
{
    FakeRepository repository;
    repository.answers.insert(QStringLiteral("/names"), Json::parse(R"(["live"])"));
    NamesController controller(repository);
    controller.names = {QStringLiteral("shown")};
    QVERIFY(*await(controller.load(QStringLiteral("/names"))).value);
    QVERIFY(repository.cached().reads.isEmpty());
}

void ResourceControllerTest::onlyTheLatestRunIsApplied()
{
    FakeRepository repository;
    repository.answers.insert(QStringLiteral("/old"), Json::parse(R"(["old"])"));
    repository.answers.insert(QStringLiteral("/new"), Json::parse(R"(["new"])"));
    // Only the older run is held, so the newer one finishes first and the old answer arrives late.
    repository.hold(QStringLiteral("/old"));
    NamesController controller(repository);
    auto first = controller.load(QStringLiteral("/old"));
    auto second = controller.load(QStringLiteral("/new"));
    QVERIFY(*await(std::move(second)).value);
    // Taken before the old answer is let through, to show that the late run changes no flag
    // either.
    const Flags afterSecond = flagsOf(controller);
    repository.release(QStringLiteral("/old"));
    // Being overtaken is not an error: the outcome has a value, and that value is false.
    QVERIFY(!*await(std::move(first)).value);
    QCOMPARE(controller.names, QStringList{QStringLiteral("new")});
    QCOMPARE(flagsOf(controller), afterSecond);
    // The number grows by one for each started run; a late finish does not move it.
    QCOMPARE(controller.generation(), 2);
}

void ResourceControllerTest::failureWhileDataIsShownKeepsTheData()
{
    FakeRepository repository;
    // The blanks around the sentence are there to be trimmed before it reaches error().
    repository.failures.insert(QStringLiteral("/names"),
                               QStringLiteral("  Sem resposta do servidor. A operação não está confirmada; consulte Pendências. "));
    NamesController controller(repository);
    controller.names = {QStringLiteral("shown")};
    QVERIFY(!*await(controller.load(QStringLiteral("/names"))).value);
    QCOMPARE(controller.names, QStringList{QStringLiteral("shown")});
    QCOMPARE(flagsOf(controller),
             (Flags{false, false,
                    QStringLiteral("Sem resposta do servidor. A operação não está confirmada; consulte Pendências.")}));

    // The next run starts without the old error.
    repository.failures.clear();
    repository.answers.insert(QStringLiteral("/names"), Json::parse(R"(["again"])"));
    repository.hold(QStringLiteral("/names"));
    auto next = controller.load(QStringLiteral("/names"));
    // The names are still shown, so the new run refreshes rather than loads, and the old error is
    // gone before the answer comes.
    QCOMPARE(flagsOf(controller), (Flags{false, true, std::nullopt}));
    repository.release(QStringLiteral("/names"));
    QVERIFY(*await(std::move(next)).value);
}

void ResourceControllerTest::failingApplyIsTheRunsFailure()
{
    FakeRepository repository;
    repository.answers.insert(QStringLiteral("/names"), Json::parse(R"(["x"])"));
    NamesController controller(repository);
    // The read itself succeeds; the exception comes from the apply step and must be handled like a
    // failed read.
    controller.applyFails = true;
    QVERIFY(!*await(controller.load(QStringLiteral("/names"))).value);
    // The error's own sentence: staff never read "Bad state: ".
    QCOMPARE(controller.error(), std::optional<QString>(QStringLiteral("aplicação falhou")));
    QVERIFY(!controller.loading());
}

void ResourceControllerTest::disposalDuringARunTouchesNothing()
{
    FakeRepository repository;
    repository.answers.insert(QStringLiteral("/names"), Json::parse(R"(["late"])"));
    repository.hold(QStringLiteral("/names"));
    NamesController controller(repository);
    auto running = controller.load(QStringLiteral("/names"));
    // Attached after load(), so the signal for the start of the run is not counted and any signal
    // seen would come after disposal.
    QSignalSpy changed(&controller, &ResourceController::changed);
    controller.dispose();
    repository.release(QStringLiteral("/names"));
    QVERIFY(!*await(std::move(running)).value);
    QVERIFY(controller.names.isEmpty());
    QCOMPARE(changed.count(), 0);
    QVERIFY(controller.disposed());
}

void ResourceControllerTest::controllerDeletedDuringARun()
{
    FakeRepository repository;
    repository.answers.insert(QStringLiteral("/names"), Json::parse(R"(["late"])"));
    repository.hold(QStringLiteral("/names"));
    auto controller = std::make_unique<NamesController>(repository);
    auto running = controller->load(QStringLiteral("/names"));
    // The run is suspended in the held read while its controller is destroyed. The coroutine goes
    // on after release and must finish without reaching the dead object.
    controller.reset();
    repository.release(QStringLiteral("/names"));
    const auto outcome = await(std::move(running));
    // The run still ends normally with false, so whoever awaits it is neither left waiting nor
    // given an error.
    QVERIFY(outcome.ok());
    QVERIFY(!*outcome.value);
}

QTEST_GUILESS_MAIN(ResourceControllerTest)
#include "resource_controller_test.moc"
