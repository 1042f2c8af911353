/*
 * Runs WorkspaceController against a scripted repository and session and checks what it reads,
 * shows and signals. A World holds these parts for one test; the test scripts answers by exact
 * path, starts load() or open(), and inspects rows, metrics, flags and recorded reads. Held
 * answers make the order of arrival a matter of choice, which is how overtaken and late answers
 * are tested. Polling is set to an hour unless a test asks for a short interval. The tests share
 * the process-wide live-read flag, so their order matters.
 */
#include "core/api/live_read_flag.h"
#include "core/domain/json_reading.h"
#include "features/workspace/application/workspace_controller.h"
#include "scripted_session.h"
#include "support/await.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using testing_support::await;

namespace {

// Fixes the month of the default dashboard period, and with it the dates in kDashboard.
const QDate kToday(2027, 3, 15);
// A load reads the short list of 3 notifications and a poll reads the long one of 100, so the path
// shows which of them made a read.
const QString kNotes = QStringLiteral("/notifications?limit=3&offset=0");
const QString kAllNotes = QStringLiteral("/notifications?limit=100&offset=0");
const QString kDashboard = QStringLiteral("/dashboard?from=2027-03-01&to=2027-03-31");
// Paths are compared as whole texts, so the empty search must appear as "q=" here.
const QString kClients = QStringLiteral("/clients?limit=50&offset=0&q=");
const QString kBusinesses = QStringLiteral("/businesses?limit=50&offset=0&q=");

Json named(std::initializer_list<const char *> names)
{
    Json list = Json::array();
    for (const char *name : names)
        list.push_back(Json{{"id", name}, {"name", name}});
    return list;
}

// The ids run from "n0" upwards, so two lists of the same length are equal unless the read time
// differs. Without readAt the field is present but null, which means unread.
Json notes(int count, const char *readAt = nullptr)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        Json note{{"id", "n" + std::to_string(i)}, {"title", "Aviso"}};
        note["read_at"] = readAt ? Json(readAt) : Json();
        list.push_back(note);
    }
    return list;
}

QStringList namesOf(const std::vector<Json> &rows)
{
    QStringList names;
    for (const Json &row : rows)
        names << QString::fromStdString(row.value("name", std::string()));
    return names;
}

// The order of the members matters: the session refers to the repository and the controller to the
// session, so the controller comes last and is destroyed first. The search lambda holds the
// address of the World, which therefore must not be copied or moved.
struct World
{
    PendingScriptRepository repository;
    ScriptedSession session{repository};
    QString search;
    std::unique_ptr<WorkspaceController> controller;

    // Without `defaults` the test scripts every read itself.
    explicit World(std::chrono::milliseconds poll = 1h, bool defaults = true)
    {
        // The long list is scripted with the same single note as the short one, so a poll after a
        // load finds nothing new.
        if (defaults) {
            repository.script.answer(kNotes, notes(1));
            repository.script.answer(kAllNotes, notes(1));
            repository.script.answer(kDashboard, Json{{"clients", 7}});
        }
        controller = std::make_unique<WorkspaceController>(session, [this] { return search; }, poll, kToday);
    }
};

} // namespace

class WorkspaceControllerTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the live-read flag is process-wide and only ever goes on.
    void firstLoadSkipsTheCachePass();
    void cachePassShowsTheCopyFirst();
    void startsOnTheDashboardOfTheMonth();
    void quickRouteChangeAppliesOnlyTheLastAnswer();
    void failedRefreshKeepsTheOldRows();
    void failedVerificationKeepsRowsAndSetsError();
    void nonObjectElementFailsTheLoad();
    void metricsMustBeAnObject();
    void pendingRouteMakesNoListRead();
    void simulatorReadsTheDashboardWithoutPeriod();
    void searchTextAndOffsetReachTheRead();
    void ownDataRouteReadsOnlyPendingWrites();
    void ownDataRouteInTheBackgroundClearsAtOnce();
    void sideReadFailuresAreHidden();
    void pollRunsOnlyInTheForeground();
    void pollReplacesTheShortNotificationList();
    void unchangedPollAnswerDoesNotNotify();
    void returningToTheForegroundRefreshesAndLoads();
    void noLoadOnReturnWhileBusy();
    void disposalDropsALateAnswer();
    void openingTheCurrentRouteReloadsItsFirstPage();
};

void WorkspaceControllerTest::firstLoadSkipsTheCachePass()
{
    // The rest of the test means nothing if an earlier test has already set the flag.
    QVERIFY(!liveReadSucceeded());
    World world;
    // The cached copy says 1 and the live answer 7. A cache pass would leave a read in the cache's
    // record, even though the live answer replaces its value in the end.
    world.repository.script.cached().answer(kDashboard, Json{{"clients", 1}});
    QVERIFY(world.controller->loading());
    await(world.controller->load());
    QVERIFY(world.repository.script.cached().reads().isEmpty());
    QCOMPARE(world.controller->metrics(), (Json{{"clients", 7}}));
    QVERIFY(!world.controller->loading());
    // Sets the flag for the tests that follow; the cache pass in the next one depends on it.
    noteLiveReadSucceeded();
}

void WorkspaceControllerTest::cachePassShowsTheCopyFirst()
{
    World world;
    world.controller->setRoute(QStringLiteral("clients"));
    world.repository.script.cached().answer(kClients, named({"Cache"}));
    world.repository.script.cached().answer(kNotes, notes(1));
    world.repository.script.answer(kClients, named({"Live"}));
    // Holding the live answer back leaves time to look at the state between the cached rows and
    // the live ones.
    world.repository.script.hold(kClients);

    // The task starts running at once and comes back here when it reaches the held read, by which
    // time the cached rows are already in place.
    auto running = world.controller->load();
    QCOMPARE(namesOf(world.controller->rows()), QStringList{QStringLiteral("Cache")});
    // Loading means that there is nothing to show yet, refreshing that newer data is on its way.
    // The cached copy ends the first and leaves the second on.
    QVERIFY(!world.controller->loading());
    QVERIFY(world.controller->refreshing());
    QVERIFY(world.repository.script.release(kClients));
    QVERIFY(await(std::move(running)).ok());
    QCOMPARE(namesOf(world.controller->rows()), QStringList{QStringLiteral("Live")});
    QVERIFY(!world.controller->refreshing());

    // With rows shown there is no second cache pass.
    const int cacheReads = world.repository.script.cached().reads().size();
    await(world.controller->load());
    QCOMPARE(world.repository.script.cached().reads().size(), cacheReads);
}

void WorkspaceControllerTest::startsOnTheDashboardOfTheMonth()
{
    World world;
    QCOMPARE(world.controller->route(), QStringLiteral("dashboard"));
    QCOMPARE(world.controller->dashboardRange(), (DashboardPeriod{QDate(2027, 3, 1), QDate(2027, 3, 31)}));
    QVERIFY(world.controller->loading());
    // Loading is set from the start, before any read, so that a new workspace shows that it is
    // waiting and not that it is empty.
    QVERIFY(!world.controller->refreshing());
    QVERIFY(!world.controller->busy());
    QVERIFY(world.controller->foreground());
}

void WorkspaceControllerTest::quickRouteChangeAppliesOnlyTheLastAnswer()
{
    World world;
    world.repository.script.answer(kClients, named({"Ana"}));
    world.repository.script.answer(kBusinesses, named({"Loja"}));
    world.repository.script.hold(kClients);
    world.repository.script.hold(kBusinesses);

    // Neither task is awaited yet, so the second route is opened while the first one's read is
    // still held.
    auto first = world.controller->open(QStringLiteral("clients"));
    auto second = world.controller->open(QStringLiteral("businesses"));
    // Opening another route does not cancel the read under way. Its answer will still come in and
    // has to be discarded then.
    QCOMPARE(world.repository.script.waiting(), 2);
    QVERIFY(world.repository.script.release(kBusinesses));
    QVERIFY(await(std::move(second)).ok());
    QCOMPARE(namesOf(world.controller->rows()), QStringList{QStringLiteral("Loja")});
    QVERIFY(!world.controller->loading());

    // The overtaken answer arrives last and changes nothing.
    QSignalSpy changes(world.controller.get(), &WorkspaceController::changed);
    // The spy was set after the second load had ended, so a signal counted from here on can only
    // come from the overtaken answer.
    QVERIFY(world.repository.script.release(kClients));
    // An overtaken load ends without an error; its caller cannot see from the outcome that nothing
    // was applied.
    QVERIFY(await(std::move(first)).ok());
    QCOMPARE(namesOf(world.controller->rows()), QStringList{QStringLiteral("Loja")});
    QCOMPARE(world.controller->route(), QStringLiteral("businesses"));
    QCOMPARE(changes.count(), 0);
}

void WorkspaceControllerTest::failedRefreshKeepsTheOldRows()
{
    World world;
    world.repository.script.answer(kClients, named({"Ana", "Rui"}));
    await(world.controller->open(QStringLiteral("clients")));
    QCOMPARE(world.controller->rows().size(), size_t(2));
    QVERIFY(!world.controller->error());

    // The script for the path is replaced, so the same read that gave two rows now fails with 503.
    world.repository.script.fail(kClients, QStringLiteral("Servidor indisponível."), 503);
    await(world.controller->load());
    QCOMPARE(namesOf(world.controller->rows()), (QStringList{QStringLiteral("Ana"), QStringLiteral("Rui")}));
    // The message of the failure is shown as it came from the repository, next to the old rows.
    QCOMPARE(world.controller->error().value_or(QString()), QStringLiteral("Servidor indisponível."));
    QVERIFY(!world.controller->loading());
    QVERIFY(!world.controller->refreshing());

    // The next load starts without the old error.
    world.repository.script.answer(kClients, named({"Ana"}));
    await(world.controller->load());
    QVERIFY(!world.controller->error());
    QCOMPARE(world.controller->rows().size(), size_t(1));
}

void WorkspaceControllerTest::failedVerificationKeepsRowsAndSetsError()
{
    World world;
    world.repository.script.answer(kClients, named({"Ana"}));
    await(world.controller->open(QStringLiteral("clients")));
    world.session.verifyFails = true;
    // Counted after the first load, so that any read made despite the failed verification would
    // raise the number.
    const int reads = world.repository.script.reads().size();
    await(world.controller->load());
    QVERIFY(world.controller->error());
    QCOMPARE(world.controller->rows().size(), size_t(1));
    QCOMPARE(world.repository.script.reads().size(), reads); // nothing read after the refusal
}

void WorkspaceControllerTest::nonObjectElementFailsTheLoad()
{
    World world;
    // The first element is a proper row, but the number 3 after it makes the whole answer invalid.
    // Ana is not shown either.
    world.repository.script.answer(kClients, Json::parse(R"([{"name": "Ana"}, 3])"));
    await(world.controller->open(QStringLiteral("clients")));
    QVERIFY(world.controller->error());
    QVERIFY(world.controller->rows().empty());
    QVERIFY(world.controller->notifications().empty()); // nothing of the failed read applied
    QVERIFY(!world.controller->loading());
}

void WorkspaceControllerTest::metricsMustBeAnObject()
{
    World world;
    // This first load puts the metrics in place that the refused array must leave alone.
    await(world.controller->load());
    world.repository.script.answer(kDashboard, Json::array());
    await(world.controller->load());
    QVERIFY(world.controller->error());
    QCOMPARE(world.controller->metrics(), (Json{{"clients", 7}}));
}

void WorkspaceControllerTest::pendingRouteMakesNoListRead()
{
    World world;
    world.repository.pendingWrites = {pendingWrite(QStringLiteral("k1"))};
    // The rows are put in by hand so that the test can tell whether the pending route clears them
    // or leaves them. They stay, as this route fills pending() and not rows().
    world.controller->setRows({Json{{"name", "kept"}}});
    world.controller->setRoute(QStringLiteral("pending"));
    await(world.controller->load());
    // The notifications are still read on this route. Any other path would be a list read that it
    // has no use for.
    for (const QString &read : world.repository.script.reads())
        QVERIFY2(read.startsWith(u"/notifications"), qPrintable(read));
    QCOMPARE(world.controller->pending().size(), 1);
    QCOMPARE(world.controller->pending().first().key, QStringLiteral("k1"));
    QCOMPARE(namesOf(world.controller->rows()), QStringList{QStringLiteral("kept")});
}

void WorkspaceControllerTest::simulatorReadsTheDashboardWithoutPeriod()
{
    World world;
    // The simulator asks for the dashboard without from and to, which is another path than
    // kDashboard and needs its own script.
    world.repository.script.answer(QStringLiteral("/dashboard"), Json{{"products", 3}});
    await(world.controller->open(QStringLiteral("simulator")));
    QVERIFY(world.repository.script.reads().contains(QStringLiteral("/dashboard")));
    QCOMPARE(world.controller->metrics(), (Json{{"products", 3}}));
}

void WorkspaceControllerTest::searchTextAndOffsetReachTheRead()
{
    World world;
    // Offset 50 with a limit of 50 is the second page. The search "  Ana Lopes " loses its outer
    // spaces and the inner one becomes "+", giving "Ana+Lopes".
    const QString page = QStringLiteral("/requests?limit=50&offset=50&q=Ana+Lopes");
    world.repository.script.answer(page, named({"P1"}));
    world.controller->setRoute(QStringLiteral("requests"));
    world.controller->setOffset(50);
    world.search = QStringLiteral("  Ana Lopes ");
    await(world.controller->load());
    QVERIFY(world.repository.script.reads().contains(page));
    QCOMPARE(world.controller->rows().size(), size_t(1));
}

void WorkspaceControllerTest::ownDataRouteReadsOnlyPendingWrites()
{
    World world;
    // A route that loads its own data needs neither a verified session nor a list from the
    // controller, so one read of the pending writes is all that is expected.
    world.session.verifications = 0;
    auto running = world.controller->open(QStringLiteral("products"));
    QVERIFY(await(std::move(running)).ok());
    QVERIFY(world.repository.script.reads().isEmpty());
    QCOMPARE(world.session.verifications, 0);
    QCOMPARE(world.repository.pendingReads, 1);
    QVERIFY(!world.controller->loading());
    QVERIFY(!world.controller->refreshing());
}

void WorkspaceControllerTest::ownDataRouteInTheBackgroundClearsAtOnce()
{
    World world;
    world.controller->setForeground(false);
    // Starts the count anew, so that only what the load itself reads is seen. In the background
    // that is nothing.
    world.repository.pendingReads = 0;
    world.controller->setRoute(QStringLiteral("products"));
    QSignalSpy changes(world.controller.get(), &WorkspaceController::changed);
    await(world.controller->load());
    QCOMPARE(world.repository.pendingReads, 0);
    QVERIFY(!world.controller->loading());
    QCOMPARE(changes.count(), 2); // loading shown, then cleared
}

void WorkspaceControllerTest::sideReadFailuresAreHidden()
{
    World world;
    // The notifications and the pending writes both fail here. They only accompany the route's own
    // read, so their failure sets no error and the metrics still arrive.
    world.repository.script.fail(kNotes, QStringLiteral("Sem ligação."));
    world.repository.pendingFails = true;
    await(world.controller->load());
    QVERIFY(!world.controller->error());
    QCOMPARE(world.controller->metrics(), (Json{{"clients", 7}}));
    QVERIFY(world.controller->notifications().empty());
}

void WorkspaceControllerTest::pollRunsOnlyInTheForeground()
{
    World world(20ms);
    world.controller->schedulePendingRefresh();
    // Scheduling only arms the timer; the reads come with the ticks.
    QVERIFY(world.controller->pollArmed());
    // The long list is read by the poll and not by a load, and two reads show that the timer is
    // armed again after a tick. The pending writes must have been read as often.
    QTRY_VERIFY(world.repository.script.reads().count(kAllNotes) >= 2);
    QVERIFY(world.repository.pendingReads >= 2);

    world.controller->setForeground(false);
    QVERIFY(!world.controller->pollArmed());
    QTest::qWait(10); // a tick already running ends
    const int reads = world.repository.script.reads().count(kAllNotes);
    const int pendingReads = world.repository.pendingReads;
    // 120 ms is six times the interval of 20 ms, time enough for a poll that was still running to
    // show itself.
    QTest::qWait(120);
    QCOMPARE(world.repository.script.reads().count(kAllNotes), reads);
    QCOMPARE(world.repository.pendingReads, pendingReads);
    QVERIFY(!world.controller->pollArmed());

    // A poll step asked for in the background reads nothing.
    await(world.controller->refreshPending());
    await(world.controller->refreshNotifications());
    QCOMPARE(world.repository.pendingReads, pendingReads);

    // Scheduling in the background must not arm the timer, or polling would start again behind a
    // hidden window.
    world.controller->schedulePendingRefresh();
    QVERIFY(!world.controller->pollArmed());
}

void WorkspaceControllerTest::pollReplacesTheShortNotificationList()
{
    // Without the defaults both lists are scripted here with different lengths: 3 notes for the
    // load and 5 for the poll. The growth from 3 to 5 shows that the poll's list has replaced the
    // load's.
    World world(20ms, false);
    world.repository.script.answer(kDashboard, Json{{"clients", 7}});
    world.repository.script.answer(kNotes, notes(3));
    world.repository.script.answer(kAllNotes, notes(5));
    await(world.controller->load());
    QCOMPARE(world.controller->notifications().size(), size_t(3));
    world.controller->schedulePendingRefresh();
    QTRY_COMPARE(world.controller->notifications().size(), size_t(5));

    // A changed read time replaces the list too.
    world.repository.script.answer(kAllNotes, notes(5, "2027-03-15T10:00:00Z"));
    QTRY_COMPARE(readText(world.controller->notifications().front(), "read_at"),
                 QStringLiteral("2027-03-15T10:00:00Z"));
}

void WorkspaceControllerTest::unchangedPollAnswerDoesNotNotify()
{
    World world;
    world.repository.pendingWrites = {pendingWrite(QStringLiteral("k1"))};
    await(world.controller->load());
    // The spy comes after the load, whose own signals are not the subject.
    QSignalSpy changes(world.controller.get(), &WorkspaceController::changed);
    await(world.controller->refreshPending());
    await(world.controller->refreshNotifications());
    QCOMPARE(changes.count(), 0);

    // There is still one pending write, but with another key. The change has to be noticed by
    // content, and it is signalled once.
    world.repository.pendingWrites = {pendingWrite(QStringLiteral("k2"))};
    await(world.controller->refreshPending());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(world.controller->pending().first().key, QStringLiteral("k2"));

    // A failed poll keeps what is there.
    world.repository.pendingFails = true;
    await(world.controller->refreshPending());
    // The failed read leaves the write in place; an empty list here would look as if it had been
    // confirmed.
    QCOMPARE(world.controller->pending().size(), 1);
}

void WorkspaceControllerTest::returningToTheForegroundRefreshesAndLoads()
{
    World world;
    await(world.controller->load());
    world.controller->setForeground(false);
    // Both counters are taken in the background, so the differences below come from the return
    // alone.
    const int pendingReads = world.repository.pendingReads;
    const int verifications = world.session.verifications;
    world.controller->setForeground(true);
    QVERIFY(world.controller->pollArmed());
    // setForeground() gives no task to await, so the test waits for the load to show itself in the
    // count of verifications.
    QTRY_COMPARE(world.session.verifications, verifications + 1); // the route is loaded again
    QVERIFY(world.repository.pendingReads >= pendingReads + 2); // the refresh and the load's own read
    QVERIFY(world.repository.script.reads().contains(kAllNotes));
}

void WorkspaceControllerTest::noLoadOnReturnWhileBusy()
{
    World world;
    await(world.controller->load());
    world.controller->setForeground(false);
    // Being busy holds back the load on return but not the poll, which is armed all the same.
    world.controller->setBusy(true);
    const int verifications = world.session.verifications;
    world.controller->setForeground(true);
    // Gives a load that was wrongly started the time to verify the session and raise the count.
    QTest::qWait(20);
    QCOMPARE(world.session.verifications, verifications);
    QVERIFY(world.controller->pollArmed());
}

void WorkspaceControllerTest::disposalDropsALateAnswer()
{
    World world;
    world.repository.script.answer(kClients, named({"Ana"}));
    world.repository.script.hold(kClients);
    // The poll is armed first, so that the check after dispose() shows that disposal stops it.
    world.controller->schedulePendingRefresh();
    auto running = world.controller->open(QStringLiteral("clients"));
    // Set after open(), which signals on its own when loading begins. From here on nothing may be
    // signalled.
    QSignalSpy changes(world.controller.get(), &WorkspaceController::changed);
    world.controller->dispose();
    QVERIFY(!world.controller->pollArmed());
    QVERIFY(world.repository.script.release(kClients));
    // The late answer still lets the task run to its end without an error; it just changes nothing
    // in the controller.
    QVERIFY(await(std::move(running)).ok());
    QVERIFY(world.controller->rows().empty());
    QVERIFY(world.controller->loading()); // the flags stay as the dropped load left them
    QCOMPARE(changes.count(), 0);
    // Disposal is final: a later request to poll does not arm the timer again.
    world.controller->schedulePendingRefresh();
    QVERIFY(!world.controller->pollArmed());
}

void WorkspaceControllerTest::openingTheCurrentRouteReloadsItsFirstPage()
{
    World world;
    world.repository.script.answer(kClients, named({"Ana"}));
    await(world.controller->open(QStringLiteral("clients")));
    // Puts the controller on the second page, as if the user had moved on. Opening the same route
    // must go back to offset 0.
    world.controller->setOffset(50);
    const int reads = world.repository.script.reads().count(kClients);
    await(world.controller->open(QStringLiteral("clients")));
    QCOMPARE(world.controller->offset(), 0);
    // kClients contains "offset=0", so the count goes up by one only if the first page was really
    // read again.
    QCOMPARE(world.repository.script.reads().count(kClients), reads + 1);
}

QTEST_GUILESS_MAIN(WorkspaceControllerTest)
#include "workspace_controller_test.moc"
