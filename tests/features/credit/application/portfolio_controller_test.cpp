/*
 * Tests PortfolioController, which fills a list of loan rows from one server read, with a cached
 * copy shown first once a live read has succeeded in the process. The tests script live and cached
 * answers for the same path under different loan codes, so the codes on screen tell where the rows
 * came from. Holding and releasing the read sets the moment at which a second load or a disposal
 * cuts in. load() yields true when its rows were applied and false when it failed, was overtaken
 * or was disposed of. The first slot needs the live-read flag off and turns it on for the rest.
 */
#include "core/api/live_read_flag.h"
#include "features/credit/application/portfolio_controller.h"
#include "support/await.h"
#include "support/scripted_repository.h"

#include <QSignalSpy>
#include <QTest>

using testing_support::await;

namespace {

const QString kLoans = QStringLiteral("/loans?limit=100&offset=0");

// Principal and balance differ on purpose, 100000 against 50000, so a row that took the wrong
// field would show.
Json loans(std::initializer_list<const char *> codes)
{
    Json list = Json::array();
    for (const char *code : codes)
        list.push_back(Json{{"id", std::string("id-") + code}, {"code", code}, {"status", "active"},
                            {"principal_cents", 100000}, {"balance_cents", 50000}});
    return list;
}

QStringList codesOf(const PortfolioController &controller)
{
    QStringList codes;
    for (const PortfolioLoan &row : controller.rows())
        codes << row.code;
    return codes;
}

} // namespace

class PortfolioControllerTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the flag is process-wide and only ever goes on.
    void noCachePassBeforeAnyLiveRead();
    void cachePassShowsCopyThenServerRows();
    void twoQuickLoadsApplyOnlyTheSecond();
    void failedReadKeepsTheOldRows();
    void answerThatIsNoListFails();
    void disposalDuringALoadAppliesNothing();
};

void PortfolioControllerTest::noCachePassBeforeAnyLiveRead()
{
    QVERIFY(!liveReadSucceeded());
    ScriptedRepository repository;
    // A copy is ready in the cache, so a cache pass made too early would have had something to
    // show.
    repository.cached().answer(kLoans, loans({"CRE-cache"}));
    repository.answer(kLoans, loans({"CRE-1", "CRE-2"}));
    PortfolioController controller(repository);
    QVERIFY(controller.loading());
    QVERIFY(*await(controller.load()).value);
    QVERIFY(repository.cached().reads().isEmpty());
    QCOMPARE(codesOf(controller), (QStringList{QStringLiteral("CRE-1"), QStringLiteral("CRE-2")}));
    QCOMPARE(controller.rows().first().balanceCents, 50000);
    QVERIFY(!controller.loading());
    // From here on, loads with no rows may look in the cache first, which the next test needs.
    noteLiveReadSucceeded();
}

void PortfolioControllerTest::cachePassShowsCopyThenServerRows()
{
    ScriptedRepository repository;
    repository.cached().answer(kLoans, loans({"CRE-cache"}));
    repository.answer(kLoans, loans({"CRE-live"}));
    // Keeps the server's answer back, so the cached row can be seen on its own.
    repository.hold(kLoans);
    PortfolioController controller(repository);

    auto running = controller.load();
    QCOMPARE(codesOf(controller), QStringList{QStringLiteral("CRE-cache")});
    QVERIFY(!controller.loading());
    QVERIFY(controller.refreshing());

    QVERIFY(repository.release(kLoans));
    QVERIFY(*await(std::move(running)).value);
    QCOMPARE(codesOf(controller), QStringList{QStringLiteral("CRE-live")});
    QVERIFY(!controller.refreshing());
}

// Both reads wait at the same time, each with its own answer: CRE-old for the first load and
// CRE-new for the second.
void PortfolioControllerTest::twoQuickLoadsApplyOnlyTheSecond()
{
    ScriptedRepository repository;
    repository.answer(kLoans, loans({"CRE-old"}));
    repository.hold(kLoans);
    PortfolioController controller(repository);
    auto first = controller.load();
    repository.answer(kLoans, loans({"CRE-new"}));
    repository.hold(kLoans);
    auto second = controller.load();

    // The second answers first; the first, arriving later, is dropped.
    QVERIFY(repository.releaseNewest(kLoans));
    QVERIFY(*await(std::move(second)).value);
    QCOMPARE(codesOf(controller), QStringList{QStringLiteral("CRE-new")});
    QVERIFY(repository.release(kLoans));
    // The overtaken load reports false, so a caller must not read that as a server error.
    QVERIFY(!*await(std::move(first)).value);
    QCOMPARE(codesOf(controller), QStringList{QStringLiteral("CRE-new")});
    QVERIFY(!controller.loading());
    QVERIFY(!controller.refreshing());
}

// The first load puts CRE-1 on screen; the failure then adds the error text without clearing the
// row.
void PortfolioControllerTest::failedReadKeepsTheOldRows()
{
    ScriptedRepository repository;
    repository.answer(kLoans, loans({"CRE-1"}));
    PortfolioController controller(repository);
    QVERIFY(*await(controller.load()).value);

    repository.fail(kLoans, QStringLiteral("Sem ligação ao servidor."), 0);
    QVERIFY(!*await(controller.load()).value);
    QCOMPARE(codesOf(controller), QStringList{QStringLiteral("CRE-1")});
    QCOMPARE(controller.error(), std::optional<QString>(QStringLiteral("Sem ligação ao servidor.")));
    QVERIFY(!controller.refreshing());
}

void PortfolioControllerTest::answerThatIsNoListFails()
{
    ScriptedRepository repository;
    // The answer is a list, but its second element is a number. The whole answer is refused, so
    // the valid CRE-1 before it is not shown either.
    repository.answer(kLoans, Json::parse(R"([{"code": "CRE-1"}, 7])"));
    PortfolioController controller(repository);
    QVERIFY(!*await(controller.load()).value);
    QVERIFY(controller.rows().isEmpty());
    QVERIFY(controller.error().has_value());
}

void PortfolioControllerTest::disposalDuringALoadAppliesNothing()
{
    ScriptedRepository repository;
    repository.answer(kLoans, loans({"CRE-1"}));
    repository.hold(kLoans);
    PortfolioController controller(repository);
    QSignalSpy changed(&controller, &ResourceController::changed);
    auto running = controller.load();
    // Signals raised while the load starts are counted here, so the last check covers just what
    // follows dispose().
    const int before = changed.count();
    controller.dispose();
    QVERIFY(repository.release(kLoans));
    QVERIFY(!*await(std::move(running)).value);
    QVERIFY(controller.rows().isEmpty());
    QCOMPARE(changed.count(), before);
}

QTEST_GUILESS_MAIN(PortfolioControllerTest)
#include "portfolio_controller_test.moc"
