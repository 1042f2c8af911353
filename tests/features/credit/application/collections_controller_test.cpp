/*
 * Runs CollectionsController against a ScriptedRepository that answers, holds or fails each path,
 * with the clock fixed so that due-date statuses are stable. A load reads the loan list, then the
 * installments of one loan after another, and turns those with money still owed into rows. The
 * tests check the rows, their order, the reads made, and what stays on screen when a read fails,
 * waits or outlives the controller. Holding a path freezes a load halfway, so a test can inspect
 * the controller before it releases the read.
 */
#include "core/api/live_read_flag.h"
#include "core/domain/clock.h"
#include "features/credit/application/collections_controller.h"
#include "support/await.h"
#include "support/scripted_repository.h"

#include <QSignalSpy>
#include <QTest>

using testing_support::await;

namespace {

// The recorded reads are compared with these whole strings, so a new page size or parameter order
// fails the tests.
const QString kLoans = QStringLiteral("/loans?limit=100&offset=0");
const QString kFirst = QStringLiteral("/loans/L-1/installments");
const QString kSecond = QStringLiteral("/loans/L-2/installments");

Json installment(int number, const char *due, qint64 remaining)
{
    return Json{{"number", number}, {"due_date", due}, {"remaining_cents", remaining}};
}

struct Summary
{
    QString code;
    qint64 number;
    QString status;
    bool operator==(const Summary &) const = default;
};

QList<Summary> summaryOf(const CollectionsController &controller)
{
    QList<Summary> rows;
    for (const CollectionCase &row : controller.rows())
        rows << Summary{row.code, row.number, row.status};
    return rows;
}

} // namespace

namespace QTest {
// QCOMPARE uses this to print a row when a comparison fails. Qt Test frees the text with delete[],
// which is why it comes from qstrdup.
template<>
char *toString(const Summary &row)
{
    return qstrdup(qPrintable(row.code + u' ' + QString::number(row.number) + u' ' + row.status));
}
} // namespace QTest

class CollectionsControllerTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so every test here starts with a live read
    // already noted.
    void initTestCase() { noteLiveReadSucceeded(); }
    void listsOpenInstallmentsByDueDate();
    void readsInstallmentsOneLoanAtATime();
    void oneFailedReadShowsNoRowAndKeepsTheOld();
    void cachePassFillsAnEmptyScreen();
    void disposalDuringALoadAppliesNothing();

private:
    void scriptTwoLoans(ScriptedRepository &repository);
    // Today is 18 December 2026 for every test; the due dates below are chosen around it.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 18), QTime(9, 0), Qt::UTC)};
};

void CollectionsControllerTest::scriptTwoLoans(ScriptedRepository &repository)
{
    repository.answer(kLoans, Json::parse(R"([
        {"id": "L-1", "code": "CRE-0001", "client_name": "Ana Mussa"},
        {"code": "CRE-sem-id"},
        {"id": "L-2", "code": "CRE-0002", "client_name": "Rui Langa"}])"));
    // Number 1 is past due but has nothing remaining, so it must not be listed. Number 2 falls due
    // on the clock's own day.
    repository.answer(kFirst, Json::array({installment(1, "2026-11-18", 0), installment(2, "2026-12-18", 5000),
                                           installment(3, "2027-01-18", 5000)}));
    // The second installment has no remaining_cents, so the balance must come from its parts: 1000
    // + 100 - 1100 = 0, which keeps it off the list.
    repository.answer(kSecond, Json::array({installment(1, "2026-12-10", 2500),
                                            Json{{"number", 2}, {"due_date", "2026-12-20"}, {"principal_cents", 1000},
                                                 {"interest_cents", 100}, {"paid_cents", 1100}}}));
}

void CollectionsControllerTest::listsOpenInstallmentsByDueDate()
{
    ScriptedRepository repository;
    scriptTwoLoans(repository);
    CollectionsController controller(repository, m_clock);
    QVERIFY(*await(controller.load()).value);
    // The second loan's row comes first because 10 December precedes 18 December: rows are ordered
    // by due date across loans, not grouped by loan.
    QCOMPARE(summaryOf(controller), (QList<Summary>{{QStringLiteral("CRE-0002"), 1, QStringLiteral("Em atraso")},
                                                    {QStringLiteral("CRE-0001"), 2, QStringLiteral("Vence hoje")},
                                                    {QStringLiteral("CRE-0001"), 3, QStringLiteral("A vencer")}}));
    QCOMPARE(controller.rows().first().remainingCents, 2500);
    QCOMPARE(controller.rows().first().clientName, QStringLiteral("Rui Langa"));
    // The loan without an id is skipped without a read.
    QCOMPARE(repository.reads(), (QStringList{kLoans, kFirst, kSecond}));
}

void CollectionsControllerTest::readsInstallmentsOneLoanAtATime()
{
    ScriptedRepository repository;
    scriptTwoLoans(repository);
    repository.hold(kFirst);
    repository.hold(kSecond);
    CollectionsController controller(repository, m_clock);
    auto running = controller.load();
    // While the first loan's read waits, the second is not asked for.
    QCOMPARE(repository.reads(), (QStringList{kLoans, kFirst}));
    QVERIFY(repository.release(kFirst));
    // The controller may resume only once the event loop runs, so this retries until the second
    // read appears.
    QTRY_COMPARE(repository.reads(), (QStringList{kLoans, kFirst, kSecond}));
    QVERIFY(repository.release(kSecond));
    QVERIFY(*await(std::move(running)).value);
    QCOMPARE(repository.mostWaiting(), 1);
}

void CollectionsControllerTest::oneFailedReadShowsNoRowAndKeepsTheOld()
{
    ScriptedRepository repository;
    scriptTwoLoans(repository);
    CollectionsController controller(repository, m_clock);
    QVERIFY(*await(controller.load()).value);
    const QList<CollectionCase> before = controller.rows();

    // This new answer is read successfully before the second loan fails. Installment 7 must still
    // not appear, because rows are replaced only when the whole load succeeds.
    repository.answer(kFirst, Json::array({installment(7, "2026-12-01", 999)}));
    repository.fail(kSecond, QStringLiteral("O servidor não respondeu."), 503);
    QVERIFY(!*await(controller.load()).value);
    QCOMPARE(controller.rows(), before);
    QCOMPARE(controller.error(), std::optional<QString>(QStringLiteral("O servidor não respondeu.")));

    // A controller with no earlier rows must stay empty, not show the half that was read.
    CollectionsController fresh(repository, m_clock);
    QVERIFY(!*await(fresh.load()).value);
    QVERIFY(fresh.rows().isEmpty());
}

void CollectionsControllerTest::cachePassFillsAnEmptyScreen()
{
    ScriptedRepository repository;
    scriptTwoLoans(repository);
    repository.cached().answer(kLoans, Json::parse(R"([{"id": "L-1", "code": "CRE-0001"}])"));
    repository.cached().answer(kFirst, Json::array({installment(9, "2027-02-01", 100)}));
    // With the live loan list held, the row checked below can only come from the cached answers.
    repository.hold(kLoans);
    CollectionsController controller(repository, m_clock);
    auto running = controller.load();
    QCOMPARE(summaryOf(controller), (QList<Summary>{{QStringLiteral("CRE-0001"), 9, QStringLiteral("A vencer")}}));
    QVERIFY(controller.refreshing());
    QVERIFY(repository.release(kLoans));
    QVERIFY(*await(std::move(running)).value);
    QCOMPARE(controller.rows().size(), 3);
}

void CollectionsControllerTest::disposalDuringALoadAppliesNothing()
{
    ScriptedRepository repository;
    scriptTwoLoans(repository);
    repository.hold(kSecond);
    CollectionsController controller(repository, m_clock);
    QSignalSpy changed(&controller, &ResourceController::changed);
    auto running = controller.load();
    // Counted after the load has stopped at the held read, so signals sent up to that point are
    // not mistaken for one sent after disposal.
    const int before = changed.count();
    controller.dispose();
    QVERIFY(repository.release(kSecond));
    QVERIFY(!*await(std::move(running)).value);
    QVERIFY(controller.rows().isEmpty());
    QCOMPARE(changed.count(), before);
}

QTEST_GUILESS_MAIN(CollectionsControllerTest)
#include "collections_controller_test.moc"
