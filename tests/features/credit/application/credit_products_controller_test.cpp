/*
 * Checks that CreditProductsController loads products and credit types as one unit: neither list
 * changes unless both reads succeed. The tests script a ScriptedRepository with answers by path,
 * start load() and look at the lists, the state flags and the bool that the load returns. Holding
 * a path keeps its answer back until release(), which leaves time to inspect or disturb a load
 * that is still running. The live-read flag is shared by the whole process, so the slots depend on
 * their order: the first needs it off and turns it on for the rest.
 */
#include "core/api/live_read_flag.h"
#include "features/credit/application/credit_products_controller.h"
#include "support/scripted_repository.h"
#include "support/await.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using testing_support::await;

namespace {

// Answers are matched by the full path, query included, so this text must equal what the
// controller asks for.
const QString kProducts = u"/products?limit=100&offset=0"_s;
const QString kTypes = u"/credit-types"_s;

// Each name becomes one active product, in the order given, so a test can compare the controller's
// list directly with the names it scripted.
Json productsNamed(std::initializer_list<const char *> names)
{
    Json list = Json::array();
    for (const char *name : names)
        list.push_back(Json{{"name", name}, {"status", "active"}});
    return list;
}

// The code doubles as the name, since the tests compare types by code.
Json typesCoded(std::initializer_list<const char *> codes)
{
    Json list = Json::array();
    for (const char *code : codes)
        list.push_back(Json{{"code", code}, {"name", code}});
    return list;
}

QStringList namesOf(const CreditProductsController &controller)
{
    QStringList names;
    for (const CreditProduct &product : controller.products())
        names << product.name();
    return names;
}

QStringList codesOf(const CreditProductsController &controller)
{
    QStringList codes;
    for (const CreditType &type : controller.types())
        codes << type.code;
    return codes;
}

} // namespace

// Qt Test calls the private slots in the order they are declared, so a new slot must go below the
// first one.
class CreditProductsControllerTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the flag is process-wide and only ever goes on.
    void firstLoadReadsBothListsTogether()
    {
        QVERIFY(!liveReadSucceeded());
        ScriptedRepository repository;
        repository.answer(kProducts, productsNamed({"Mensal", "Semanal"}));
        repository.answer(kTypes, typesCoded({"individual", "pme"}));
        repository.hold(kProducts);
        CreditProductsController controller(repository);
        // A new controller reports loading before load() is called, so a screen can tell "not read
        // yet" from "read and empty".
        QVERIFY(controller.loading());
        QVERIFY(controller.isEmpty());

        auto running = controller.load();
        // Both reads are out before the first answers.
        QCOMPARE(repository.reads(), (QStringList{kProducts, kTypes}));
        // No cache pass before the server has answered any read in this run.
        QVERIFY(repository.cached().reads().isEmpty());
        // The types answer is already in by now; releasing products is what lets the load finish.
        repository.release(kProducts);
        QVERIFY(*await(std::move(running)).value);
        QCOMPARE(namesOf(controller), (QStringList{u"Mensal"_s, u"Semanal"_s}));
        QCOMPARE(codesOf(controller), (QStringList{u"individual"_s, u"pme"_s}));
        QVERIFY(!controller.loading());
        QCOMPARE(controller.error(), std::nullopt);
        // The cache pass tested below depends on this flag, so the call has to come after the
        // checks that need it off.
        noteLiveReadSucceeded();
    }

    void cacheFirstPassFillsAnEmptyScreen()
    {
        ScriptedRepository repository;
        repository.cached().answer(kProducts, productsNamed({"Guardado"}));
        repository.cached().answer(kTypes, typesCoded({"individual"}));
        repository.answer(kProducts, productsNamed({"Novo"}));
        repository.answer(kTypes, typesCoded({"individual", "grupo"}));
        // Holding the live products freezes the load between its cache pass and the server's
        // answer.
        repository.hold(kProducts);
        CreditProductsController controller(repository);

        auto running = controller.load();
        // There is no await between load() and these checks, so the cached rows must be in place
        // by the time load() returns.
        QCOMPARE(repository.cached().reads(), (QStringList{kProducts, kTypes}));
        QCOMPARE(namesOf(controller), QStringList{u"Guardado"_s});
        // Cached rows end loading and leave refreshing on until the server's rows replace them.
        QVERIFY(!controller.loading());
        QVERIFY(controller.refreshing());
        repository.release(kProducts);
        QVERIFY(*await(std::move(running)).value);
        QCOMPARE(namesOf(controller), QStringList{u"Novo"_s});
        QCOMPARE(codesOf(controller), (QStringList{u"individual"_s, u"grupo"_s}));
        QVERIFY(!controller.refreshing());

        // With rows shown the next load goes straight to the server.
        QVERIFY(*await(controller.load()).value);
        // The count is still the two reads of the first load, so the second load made no cache
        // pass.
        QCOMPARE(repository.cached().reads().size(), 2);
    }

    void onlyTheSecondOfTwoQuickLoadsApplies()
    {
        // Each path has two answers, one per load: the first load gets Primeira and a, the second
        // Segunda and b. The hold catches the first load's products read and lets the second
        // load's through.
        ScriptedRepository repository;
        repository.answer(kProducts, productsNamed({"Primeira"}));
        repository.answer(kProducts, productsNamed({"Segunda"}));
        repository.answer(kTypes, typesCoded({"a"}));
        repository.answer(kTypes, typesCoded({"b"}));
        repository.hold(kProducts);
        CreditProductsController controller(repository);

        auto first = controller.load();
        auto second = controller.load();
        QVERIFY(*await(std::move(second)).value);
        QCOMPARE(namesOf(controller), QStringList{u"Segunda"_s});
        // The spy starts after the second load has applied, so anything it counts comes from the
        // late first load.
        QSignalSpy changed(&controller, &ResourceController::changed);
        repository.release(kProducts);
        // An overtaken load ends with false and no error, and its rows are dropped.
        QVERIFY(!*await(std::move(first)).value);
        QCOMPARE(namesOf(controller), QStringList{u"Segunda"_s});
        QCOMPARE(codesOf(controller), QStringList{u"b"_s});
        QCOMPARE(changed.count(), 0);
        // The generation goes up by one per load() call, overtaken or not: two calls give 2.
        QCOMPARE(controller.generation(), 2);
    }

    void disposalDuringALoadChangesNothing()
    {
        ScriptedRepository repository;
        repository.answer(kProducts, productsNamed({"Tarde"}));
        repository.answer(kTypes, typesCoded({"a"}));
        // Products have answered while types are still out, so this also shows that half a result
        // is not applied.
        repository.hold(kTypes);
        CreditProductsController controller(repository);
        auto running = controller.load();
        // Created after load() has started, so signals raised at the start are not counted.
        QSignalSpy changed(&controller, &ResourceController::changed);
        controller.dispose();
        repository.release(kTypes);
        QVERIFY(!*await(std::move(running)).value);
        QVERIFY(controller.products().isEmpty());
        QVERIFY(controller.types().isEmpty());
        QCOMPARE(changed.count(), 0);
    }

    void deletionDuringALoadIsSafe()
    {
        ScriptedRepository repository;
        repository.answer(kProducts, productsNamed({"Tarde"}));
        repository.answer(kTypes, typesCoded({"a"}));
        repository.hold(kProducts);
        auto controller = std::make_unique<CreditProductsController>(repository);
        auto running = controller->load();
        // Destroys the controller while its load is suspended. The repository outlives it, so the
        // held read can still be released.
        controller.reset();
        repository.release(kProducts);
        const auto outcome = await(std::move(running));
        // The load must end normally with false; an error here would mean that it failed rather
        // than stopped.
        QVERIFY(outcome.ok());
        QVERIFY(!*outcome.value);
    }

    // A row without badAnswer makes the path fail with the given error text. Otherwise badAnswer
    // is parsed as JSON and served as the path's answer.
    void failedReadKeepsTheOldRows_data()
    {
        QTest::addColumn<QString>("failingPath");
        QTest::addColumn<QString>("badAnswer");
        QTest::addColumn<QString>("error");
        const QString offline = u"Sem resposta do servidor."_s;
        QTest::newRow("products unreachable") << kProducts << QString() << offline;
        QTest::newRow("types unreachable") << kTypes << QString() << offline;
        QTest::newRow("products answer no list") << kProducts << u"{\"name\": \"x\"}"_s
                                                 << u"Resposta inesperada do servidor."_s;
        // One bad element spoils the whole answer: the valid type a before the 3 is not applied
        // either.
        QTest::newRow("a type that is no object") << kTypes << u"[{\"code\": \"a\"}, 3]"_s
                                                  << u"Resposta inesperada do servidor."_s;
    }
    // Loads good rows first, then breaks one of the two paths. Both lists must keep their old
    // rows, whichever path failed.
    void failedReadKeepsTheOldRows()
    {
        QFETCH(QString, failingPath);
        QFETCH(QString, badAnswer);
        QFETCH(QString, error);
        ScriptedRepository repository;
        repository.answer(kProducts, productsNamed({"Antigo"}));
        repository.answer(kTypes, typesCoded({"individual"}));
        CreditProductsController controller(repository);
        QVERIFY(*await(controller.load()).value);

        if (badAnswer.isEmpty())
            repository.fail(failingPath, error);
        else
            repository.answer(failingPath, Json::parse(badAnswer.toStdString()));
        QVERIFY(!*await(controller.load()).value);
        QCOMPARE(controller.error(), std::optional<QString>(error));
        QCOMPARE(namesOf(controller), QStringList{u"Antigo"_s});
        QCOMPARE(codesOf(controller), QStringList{u"individual"_s});
        QVERIFY(!controller.loading());
        QVERIFY(!controller.refreshing());
    }
};

QTEST_GUILESS_MAIN(CreditProductsControllerTest)
#include "credit_products_controller_test.moc"
