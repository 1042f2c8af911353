/*
 * Checks the layer between the notification list and the server, with a scripted repository for
 * the network and a fixed clock for the time. NotificationCommands turns an item into a PATCH on
 * its id and accepts only a list of objects as the list answer. WorkspaceNotifications adds the
 * page's list to this: it replaces the list through the callbacks of NotificationListAccess and
 * stamps items from the clock once the writes have succeeded. The tests therefore look at both
 * sides, the writes the repository recorded and what became of the page.
 */
#include "features/notifications/application/notification_commands.h"
#include "features/notifications/application/workspace_notifications.h"
#include "features/workspace/presentation/pending/local_workspace_host.h"

#include "core/domain/clock.h"
#include "support/await.h"
#include "support/scripted_repository.h"

#include <QTest>

using testing_support::await;
using panels_testing::LocalWorkspaceHost;

namespace {

// Scripted answers, failures and holds are found by this exact text, so a change to the limit or
// the offset in the code has to be made here too.
const QString kListPath = QStringLiteral("/notifications?limit=100&offset=0");
// Full uuids, because the id becomes part of a path and the commands turn down ids that do not fit
// there.
const QString kA = QStringLiteral("0a000000-0000-4000-8000-00000000000a");
const QString kB = QStringLiteral("0b000000-0000-4000-8000-00000000000b");
const QString kC = QStringLiteral("0c000000-0000-4000-8000-00000000000c");
const QDateTime kNow = QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);
// The same instant as kNow, in the form the marks are written in. An item equal to it was stamped
// from the clock during the test.
const Json kStamp = "2026-03-05T12:00:00.000Z";

// By default unread and not archived, since a null time means that it has not happened. The
// creation time lies one hour before kNow.
Json note(const QString &id, Json readAt = nullptr, Json archivedAt = nullptr)
{
    Json item = Json::object();
    item["id"] = id.toStdString();
    item["title"] = "Pedido em comité";
    item["category"] = "approval";
    item["created_at"] = "2026-03-05T11:00:00.000Z";
    item["read_at"] = std::move(readAt);
    item["archived_at"] = std::move(archivedAt);
    return item;
}

// The page: its list and how often it was replaced.
struct Page
{
    std::vector<Json> items;
    // Tells a list that was left alone from one replaced by an equal list, which comparing the
    // items could not do.
    int replaced = 0;

    // The callbacks hold this object's address, so it must stay in place and outlive whoever uses
    // them. The getter hands out a copy; a change reaches the page only through the setter.
    NotificationListAccess access()
    {
        return {[this] { return items; },
                [this](std::vector<Json> next) {
                    items = std::move(next);
                    ++replaced;
                }};
    }
};

// Keeps the order of sending, so comparing the result also checks the sequence of the writes.
QStringList writePaths(const ScriptedRepository &repository)
{
    QStringList paths;
    for (const ScriptedRepository::Write &write : repository.writes())
        paths << write.method + u' ' + write.path;
    return paths;
}

} // namespace

class WorkspaceNotificationsTest : public QObject
{
    Q_OBJECT

private slots:
    void commandsWriteTheirPaths()
    {
        ScriptedRepository repository;
        NotificationCommands commands(repository);
        QVERIFY(await(commands.markRead(note(kA))).ok());
        QVERIFY(await(commands.archive(note(kB))).ok());
        QVERIFY(await(commands.restore(note(kC))).ok());
        QCOMPARE(writePaths(repository), QStringList({u"PATCH /notifications/"_qs + kA + u"/read"_qs,
                                                      u"PATCH /notifications/"_qs + kB + u"/archive"_qs,
                                                      u"PATCH /notifications/"_qs + kC + u"/restore"_qs}));
        // The path says everything: the body is an empty object and carries no time from the
        // client.
        for (const ScriptedRepository::Write &write : repository.writes())
            QCOMPARE(write.body, Json::object());
    }

    void aBadIdNeverReachesAPath_data()
    {
        QTest::addColumn<Json>("id");
        QTest::newRow("missing") << Json();
        QTest::newRow("path escape") << Json("../users/0a000000-0000-4000-8000-00000000000a");
        QTest::newRow("number") << Json(7);
    }
    void aBadIdNeverReachesAPath()
    {
        QFETCH(Json, id);
        ScriptedRepository repository;
        NotificationCommands commands(repository);
        Json item = note(kA);
        // Replaces a good id in an otherwise valid item, so that only the id can be the cause of
        // the refusal.
        item["id"] = id;
        const auto outcome = await(commands.archive(item));
        QVERIFY(!outcome.ok());
        // Status 0 means that no server answered; together with the empty list of writes it shows
        // that the id was refused before sending.
        QCOMPARE(outcome.apiStatus(), 0);
        QVERIFY(repository.writes().isEmpty());
    }

    void theListMustBeAListOfObjects_data()
    {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<bool>("ok");
        QTest::newRow("list") << Json::array({note(kA)}) << true;
        QTest::newRow("empty list") << Json::array() << true;
        QTest::newRow("object") << Json::object({{"data", 1}}) << false;
        // One element that is not an object fails the whole answer; it is not silently dropped.
        QTest::newRow("list with a number") << Json::array({note(kA), 3}) << false;
    }
    void theListMustBeAListOfObjects()
    {
        QFETCH(Json, answer);
        QFETCH(bool, ok);
        ScriptedRepository repository;
        repository.answer(kListPath, answer);
        NotificationCommands commands(repository);
        QCOMPARE(await(commands.list()).ok(), ok);
        // Exactly one read in each row: an answer of the wrong shape is not asked for again.
        QCOMPARE(repository.reads(), QStringList({kListPath}));
    }

    void theCentresLoadBecomesThePagesList()
    {
        ScriptedRepository repository;
        repository.answer(kListPath, Json::array({note(kA), note(kB, kStamp)}));
        LocalWorkspaceHost host(repository);
        FixedClock clock(kNow);
        Page page;
        WorkspaceNotifications notifications(host, page.access(), clock);
        const auto loaded = await(notifications.loadCenter());
        QVERIFY(loaded.ok());
        QCOMPARE(loaded.value->size(), std::size_t(2));
        QCOMPARE(page.items, *loaded.value);
        // Two items were loaded, but kB already has a read time, so only kA counts.
        QCOMPARE(notifications.unreadCount(), 1);
    }

    void aFailedLoadFallsBackToThePagesList()
    {
        ScriptedRepository repository;
        repository.fail(kListPath, QStringLiteral("Sem ligação."), 0);
        LocalWorkspaceHost host(repository);
        FixedClock clock(kNow);
        Page page;
        WorkspaceNotifications notifications(host, page.access(), clock);

        // Nothing in memory: the failure reaches the centre.
        auto loaded = await(notifications.loadCenter());
        // The scripted failure must come through with its own text, since the page has no list to
        // show instead.
        QVERIFY(!loaded.ok());
        QCOMPARE(loaded.errorText(), QStringLiteral("Sem ligação."));

        // With notifications in memory they stand in, untouched.
        page.items = {note(kA), note(kB)};
        loaded = await(notifications.loadCenter());
        QVERIFY(loaded.ok());
        QCOMPARE(*loaded.value, page.items);
        // The fallback reads the page's list without writing it back.
        QCOMPARE(page.replaced, 0);
    }

    void readingMarksOnlyAfterTheServerAnswered()
    {
        ScriptedRepository repository;
        LocalWorkspaceHost host(repository);
        FixedClock clock(kNow);
        Page page;
        page.items = {note(kA), note(kB)};
        WorkspaceNotifications notifications(host, page.access(), clock);

        // Passes a separately built item, not the element of the page. The mark still lands on the
        // page's kA because it is found by id.
        const auto marked = await(notifications.markRead(note(kA)));
        QVERIFY(marked.ok());
        // The returned item and the one in the page carry the same time, taken from the fixed
        // clock.
        QCOMPARE((*marked.value)["read_at"], kStamp);
        QCOMPARE(page.items[0]["read_at"], kStamp);
        QVERIFY(page.items[1]["read_at"].is_null());

        // An item already read sends nothing.
        QVERIFY(await(notifications.markRead(page.items[0])).ok());
        // Still the one write of the first call; a second would mean that the read item was sent
        // again.
        QCOMPARE(repository.writes().size(), 1);

        // A refused write leaves the list as it was and reaches the caller.
        repository.failWrite(QStringLiteral("PATCH"), u"/notifications/"_qs + kB + u"/read"_qs,
                             QStringLiteral("Notificação não encontrada."), 404);
        const auto refused = await(notifications.markRead(page.items[1]));
        QVERIFY(!refused.ok());
        // A mark set before the answer would show here, as the write was refused with a 404.
        QVERIFY(page.items[1]["read_at"].is_null());
    }

    void archiveAndRestoreMarkTheirItem()
    {
        ScriptedRepository repository;
        LocalWorkspaceHost host(repository);
        FixedClock clock(kNow);
        Page page;
        page.items = {note(kA), note(kB, "2026-03-01T08:00:00.000Z")};
        WorkspaceNotifications notifications(host, page.access(), clock);

        QVERIFY(await(notifications.archive(page.items[0])).ok());
        QCOMPARE(page.items[0]["archived_at"], kStamp);
        QCOMPARE(page.items[0]["read_at"], kStamp);   // archiving reads it too
        QVERIFY(await(notifications.archive(page.items[1])).ok());
        // Archiving fills in a missing read time but leaves an existing one, here four days old,
        // as it was.
        QCOMPARE(page.items[1]["read_at"], Json("2026-03-01T08:00:00.000Z"));

        // Restoring takes back the archive time only; the item does not become unread again.
        QVERIFY(await(notifications.restore(page.items[1])).ok());
        QVERIFY(page.items[1]["archived_at"].is_null());
        QCOMPARE(page.items[1]["read_at"], Json("2026-03-01T08:00:00.000Z"));
        // Two archives and one restore make three writes: reading the unread item while archiving
        // it needs no request of its own.
        QCOMPARE(writePaths(repository).size(), 3);
    }

    void markAllSendsOneAtATimeAndStopsAtAFailure()
    {
        ScriptedRepository repository;
        LocalWorkspaceHost host(repository);
        FixedClock clock(kNow);
        Page page;
        // One item for each case: kA and kC are to be sent, kB is already read, and the last is
        // unread but archived.
        page.items = {note(kA), note(kB, kStamp), note(kC), note(QStringLiteral("0d000000-0000-4000-8000-00000000000d"),
                                                                 nullptr, kStamp)};
        WorkspaceNotifications notifications(host, page.access(), clock);

        // The unread items only (not the archived one), in list order.
        repository.failWrite(QStringLiteral("PATCH"), u"/notifications/"_qs + kC + u"/read"_qs,
                             QStringLiteral("Sem ligação."), 0);
        const auto failed = await(notifications.markAllRead());
        QVERIFY(!failed.ok());
        // kA is sent and accepted first, then kC is refused. kB and the archived item do not
        // appear.
        QCOMPARE(writePaths(repository), QStringList({u"PATCH /notifications/"_qs + kA + u"/read"_qs,
                                                      u"PATCH /notifications/"_qs + kC + u"/read"_qs}));
        // No local mark after a failure.
        QVERIFY(page.items[0]["read_at"].is_null());
        // Even kA, which the server accepted, is not marked: the local marks are set together
        // after the last answer or not at all.
        QCOMPARE(page.replaced, 0);
    }

    void markAllMarksEveryUnreadItemAfterTheLastAnswer()
    {
        ScriptedRepository repository;
        LocalWorkspaceHost host(repository);
        FixedClock clock(kNow);
        Page page;
        // Only kA is unread outside the archive. kB must keep its older read time, and kC covers
        // an archived item that was never read.
        page.items = {note(kA), note(kB, "2026-03-01T08:00:00.000Z"), note(kC, nullptr, kStamp)};
        WorkspaceNotifications notifications(host, page.access(), clock);
        QVERIFY(await(notifications.markAllRead()).ok());
        // One write for kA, although two items get a local mark below.
        QCOMPARE(repository.writes().size(), 1);
        QCOMPARE(page.items[0]["read_at"], kStamp);
        QCOMPARE(page.items[1]["read_at"], Json("2026-03-01T08:00:00.000Z"));
        // The archived one, shown unread in the archive, is marked locally as well.
        QCOMPARE(page.items[2]["read_at"], kStamp);
        // The count was 1 before, from kA alone, because an archived item is not counted.
        QCOMPARE(notifications.unreadCount(), 0);
    }

    void aClosedPageIsLeftAlone()
    {
        ScriptedRepository repository;
        // Holds the answer back until release(), which leaves room to close the host while the
        // load is under way.
        repository.hold(kListPath);
        repository.answer(kListPath, Json::array({note(kA)}));
        LocalWorkspaceHost host(repository);
        FixedClock clock(kNow);
        Page page;
        WorkspaceNotifications notifications(host, page.access(), clock);
        // Starts the load without waiting for it. Awaiting it here would never get as far as
        // release().
        auto loading = testing_support::capture(notifications.loadCenter());
        // Has to come before release(): the point is an answer that arrives when the page is
        // already gone.
        host.close();
        QVERIFY(repository.release(kListPath));
        // The caller still gets its result; only the replacement of the page's list is left out.
        QVERIFY(QCoro::waitFor(std::move(loading)).ok());
        QCOMPARE(page.replaced, 0);
    }

    void ageFollowsTheClock()
    {
        ScriptedRepository repository;
        LocalWorkspaceHost host(repository);
        FixedClock clock(kNow);
        Page page;
        WorkspaceNotifications notifications(host, page.access(), clock);
        QCOMPARE(notifications.time(Json("2026-03-05T11:00:00.000Z")), QStringLiteral("Há 1 h"));
        // Moves the clock to 11:00 the next day, exactly 24 hours after the creation time, where
        // "Ontem" begins. The same object gives the new text, so the time is read from the clock
        // at each call.
        clock.advance(std::chrono::hours(23));
        QCOMPARE(notifications.time(Json("2026-03-05T11:00:00.000Z")), QStringLiteral("Ontem"));
    }
};

QTEST_MAIN(WorkspaceNotificationsTest)
#include "workspace_notifications_test.moc"
