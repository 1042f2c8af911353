/*
 * Works the notification centre and the bell as a user would, by clicks, over a scripted
 * repository. notificationCenterActions wraps WorkspaceNotifications in the callbacks the popup
 * uses to load, mark, archive and restore. The popup keeps its own items while the workspace layer
 * keeps the page's list, so some tests check both. The work runs in coroutines: after a click the
 * tests let the event loop turn until loading(), busy() or refreshing() has settled before they
 * look at the result. Widgets are found by object name, so renaming one breaks its test.
 */
#include "features/notifications/presentation/notification_bell.h"
#include "features/notifications/presentation/notification_center_popup.h"
#include "features/notifications/presentation/notification_row.h"
#include "features/notifications/presentation/one_line_label.h"
#include "features/notifications/presentation/show_notification_center.h"
#include "features/notifications/application/workspace_notifications.h"
#include "features/workspace/presentation/pending/local_workspace_host.h"

#include "core/domain/clock.h"
#include "support/scripted_repository.h"

#include <QCoroFuture>
#include <QFuture>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using panels_testing::LocalWorkspaceHost;

namespace {

const QString kListPath = QStringLiteral("/notifications?limit=100&offset=0");
const QString kA = QStringLiteral("0a000000-0000-4000-8000-00000000000a");
const QString kB = QStringLiteral("0b000000-0000-4000-8000-00000000000b");
const QString kC = QStringLiteral("0c000000-0000-4000-8000-00000000000c");
const QDateTime kNow = QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);

// Created half an hour before kNow, which gives the age "Há 30 min".
Json note(const QString &id, const char *title, Json readAt = nullptr, Json archivedAt = nullptr)
{
    Json item = Json::object();
    item["id"] = id.toStdString();
    item["title"] = title;
    item["body"] = "Corpo";
    item["category"] = "overdue";
    item["created_at"] = "2026-03-05T11:30:00.000Z";
    item["read_at"] = std::move(readAt);
    item["archived_at"] = std::move(archivedAt);
    return item;
}

// One new, one read and one archived but never read: the filters then count 2, 1 and 1. The tests
// rely on this order when they pick rows by index.
Json threeNotes()
{
    return Json::array({note(kA, "Novo"), note(kB, "Lido", "2026-03-04T10:00:00.000Z"),
                        note(kC, "Arquivado sem leitura", nullptr, "2026-03-04T10:00:00.000Z")});
}

// The page around the centre: its list, a scripted backend and the wiring.
struct Rig
{
    // Members are built in the order they are declared, not in the order written here. The
    // notifications come last because they take the host, the clock and callbacks onto the list,
    // which must all exist by then.
    Rig() : host(repository), clock(kNow), notifications(host, access(), clock) {}

    NotificationListAccess access()
    {
        // The callbacks keep this object's address, so a Rig must not be copied or moved, and in
        // the tests it is declared before the popup that uses it.
        return {[this] { return items; }, [this](std::vector<Json> next) { items = std::move(next); }};
    }

    ScriptedRepository repository;
    LocalWorkspaceHost host;
    FixedClock clock;
    // The page's list, apart from the popup's own items. It outlives a popup, which is what lets a
    // later one fall back on it.
    std::vector<Json> items;
    WorkspaceNotifications notifications;
};

// The tests ask for the rows again at each use, as a kept pointer may belong to a row replaced
// after a reload or a change of filter.
QList<NotificationRow *> rowsOf(NotificationCenterPopup &popup)
{
    return popup.rows();
}

// Reads the full text, because the label's visible text can be cut to fit the width.
QStringList titlesOf(NotificationCenterPopup &popup)
{
    QStringList titles;
    for (NotificationRow *row : rowsOf(popup))
        titles << row->findChild<OneLineLabel *>(QStringLiteral("notificationRowTitle"))->fullText();
    return titles;
}

// Ends the run with the missing name instead of returning null, so the callers can use the result
// directly. A widget with the right name but another type counts as missing too.
template<typename T>
T *child(QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Takes the future by value so that it lives in the coroutine's own frame for as long as the wait
// lasts.
QCoro::Task<> waitFor(QFuture<void> gate)
{
    co_await gate;
}

// Counts reads of the list only. The tests compare with an earlier count, so they do not depend on
// how many loads opening the popup took.
int listReads(const ScriptedRepository &repository)
{
    return int(repository.reads().count(kListPath));
}

} // namespace

class NotificationCenterPopupTest : public QObject
{
    Q_OBJECT

private slots:
    void countsFiltersAndEmptyTexts()
    {
        Rig rig;
        rig.repository.answer(kListPath, threeNotes());
        NotificationCenterPopup popup(notificationCenterActions(rig.notifications));
        popup.show();
        // The first load ends in the event loop; this check keeps it turning until then or until
        // the time runs out.
        QTRY_VERIFY(!popup.loading());

        // "Todas" leaves out the archived item, so three loaded notes show as 2.
        QCOMPARE(child<QPushButton>(popup, "notificationFilterAll")->text(), QStringLiteral("Todas  2"));
        QCOMPARE(child<QPushButton>(popup, "notificationFilterUnread")->text(), QStringLiteral("Novas  1"));
        QCOMPARE(child<QPushButton>(popup, "notificationFilterArchived")->text(), QStringLiteral("Arquivo  1"));
        QCOMPARE(titlesOf(popup), QStringList({u"Novo"_qs, u"Lido"_qs}));
        // isVisibleTo() asks whether the button shows within the popup, whatever the state of the
        // window itself.
        QVERIFY(child<QToolButton>(popup, "notificationMarkAllButton")->isVisibleTo(&popup));
        // The centre's list became the page's.
        QCOMPARE(rig.items.size(), std::size_t(3));

        QTest::mouseClick(child<QPushButton>(popup, "notificationFilterArchived"), Qt::LeftButton);
        QCOMPARE(popup.filter(), NotificationFilter::Archived);
        QCOMPARE(titlesOf(popup), QStringList({u"Arquivado sem leitura"_qs}));
        // The button of a row follows the item's state: in the archive it restores.
        QCOMPARE(rowsOf(popup).first()->actionButton()->objectName(), QStringLiteral("notificationRestoreButton"));
        QCOMPARE(rowsOf(popup).first()->findChild<QLabel *>(QStringLiteral("notificationRowAge"))->text(),
                 QStringLiteral("Há 30 min"));

        // Nothing unread once the only new one is read elsewhere: "Novas" is empty.
        rig.repository.answer(kListPath, Json::array({note(kB, "Lido", "2026-03-04T10:00:00.000Z")}));
        // A refresh with a list already on screen is followed through refreshing(), not loading().
        popup.refresh();
        QTRY_VERIFY(!popup.refreshing());
        popup.setFilter(NotificationFilter::Unread);
        QVERIFY(rowsOf(popup).isEmpty());
        QCOMPARE(child<QLabel>(popup, "notificationEmptyText")->text(), QStringLiteral("Sem notificações novas"));
        // With nothing unread there is nothing to mark, so the button goes away.
        QVERIFY(!child<QToolButton>(popup, "notificationMarkAllButton")->isVisibleTo(&popup));
        popup.setFilter(NotificationFilter::Archived);
        QCOMPARE(child<QLabel>(popup, "notificationEmptyText")->text(), QStringLiteral("Arquivo vazio"));
    }

    void tappingAnUnreadRowReadsItWithoutAReload()
    {
        Rig rig;
        rig.repository.answer(kListPath, threeNotes());
        NotificationCenterPopup popup(notificationCenterActions(rig.notifications));
        popup.show();
        QTRY_VERIFY(!popup.loading());
        // Taken after the first load, so that a further read of the list can only come from the
        // taps.
        const int reads = listReads(rig.repository);

        // A read row does not react.
        QTest::mouseClick(rowsOf(popup).at(1), Qt::LeftButton);
        QVERIFY(rig.repository.writes().isEmpty());

        QTest::mouseClick(rowsOf(popup).at(0), Qt::LeftButton);
        QTRY_VERIFY(!popup.busy());
        QCOMPARE(rig.repository.writes().size(), 1);
        QCOMPARE(rig.repository.writes().first().path, u"/notifications/"_qs + kA + u"/read"_qs);
        // A tap costs one write and no read: the mark is set in place, in the popup's items and in
        // the page's list, as the next two checks show.
        QCOMPARE(listReads(rig.repository), reads);
        QVERIFY(!(*popup.items())[0]["read_at"].is_null());
        QVERIFY(!rig.items[0]["read_at"].is_null());
        // A count of zero is still written out once a list has loaded; only without a list is the
        // number left off.
        QCOMPARE(child<QPushButton>(popup, "notificationFilterUnread")->text(), QStringLiteral("Novas  0"));

        // An archived row that was never read is shown unread and reads on a tap.
        popup.setFilter(NotificationFilter::Archived);
        QTest::mouseClick(rowsOf(popup).at(0), Qt::LeftButton);
        // Waits for the write itself and so needs no separate wait for busy().
        QTRY_COMPARE(rig.repository.writes().size(), 2);
        QCOMPARE(rig.repository.writes().last().path, u"/notifications/"_qs + kC + u"/read"_qs);
    }

    void archiveRestoreAndReadAllReload()
    {
        Rig rig;
        rig.repository.answer(kListPath, threeNotes());
        NotificationCenterPopup popup(notificationCenterActions(rig.notifications));
        popup.show();
        QTRY_VERIFY(!popup.loading());
        // Raised by one at each step below, so each action must cause exactly one reload.
        int reads = listReads(rig.repository);

        QTest::mouseClick(rowsOf(popup).at(1)->actionButton(), Qt::LeftButton);
        // Two stages follow each other here, the write under busy() and then the reload under
        // refreshing(); both have to be over.
        QTRY_VERIFY(!popup.busy() && !popup.refreshing());
        QCOMPARE(rig.repository.writes().last().path, u"/notifications/"_qs + kB + u"/archive"_qs);
        QCOMPARE(listReads(rig.repository), ++reads);

        // The scripted answer stays the same, so the reload has undone the local archive mark on
        // kB. That is why row 0 of the archive is kC and not kB.
        popup.setFilter(NotificationFilter::Archived);
        QTest::mouseClick(rowsOf(popup).at(0)->actionButton(), Qt::LeftButton);
        QTRY_VERIFY(!popup.busy() && !popup.refreshing());
        QCOMPARE(rig.repository.writes().last().path, u"/notifications/"_qs + kC + u"/restore"_qs);
        QCOMPARE(listReads(rig.repository), ++reads);

        popup.setFilter(NotificationFilter::All);
        // The reload has likewise brought kC back into the archive, which leaves kA as the only
        // item to send.
        QTest::mouseClick(child<QToolButton>(popup, "notificationMarkAllButton"), Qt::LeftButton);
        QTRY_VERIFY(!popup.busy() && !popup.refreshing());
        QCOMPARE(rig.repository.writes().last().path, u"/notifications/"_qs + kA + u"/read"_qs);
        QCOMPARE(listReads(rig.repository), ++reads);
    }

    void aFailedActionIsQuietAndGivesTheControlsBack()
    {
        Rig rig;
        rig.repository.answer(kListPath, threeNotes());
        // Only archiving kA fails; loading the list still works.
        rig.repository.failWrite(QStringLiteral("PATCH"), u"/notifications/"_qs + kA + u"/archive"_qs,
                                 QStringLiteral("Sem ligação."), 0);
        NotificationCenterPopup popup(notificationCenterActions(rig.notifications));
        popup.show();
        QTRY_VERIFY(!popup.loading());
        const int reads = listReads(rig.repository);
        QTest::mouseClick(rowsOf(popup).at(0)->actionButton(), Qt::LeftButton);
        QTRY_VERIFY(!popup.busy());
        QCOMPARE(listReads(rig.repository), reads);   // no reload after a failure
        // The failed write left no mark in the page's list.
        QVERIFY(rig.items[0]["archived_at"].is_null());
        QVERIFY(rowsOf(popup).at(0)->actionButton()->isEnabled());
        // The host was given no message to show: the failure ends in the popup.
        QVERIFY(rig.host.feedbacks.isEmpty());
    }

    void oneActionAtATime()
    {
        // Keeps the first action under way for as long as the test wants: whoever awaits the
        // future is held until finish(). start() has to come first, as a promise must be started
        // before it can finish.
        QPromise<void> gate;
        gate.start();
        QFuture<void> opened = gate.future();
        int marks = 0;
        // Filled by hand instead of from a Rig, so that markRead can be tied to the gate.
        NotificationCenterActions actions;
        actions.load = []() -> QCoro::Task<std::vector<Json>> {
            co_return std::vector<Json>{note(kA, "Novo"), note(kB, "Outro")};
        };
        // Not a coroutine itself: it counts the call and returns the task of an inner lambda. The
        // inner one captures nothing and takes its values as parameters, because these are copied
        // into the coroutine frame, while captures stay in the lambda object, which may be gone
        // when the coroutine resumes.
        actions.markRead = [&marks, opened](Json item) -> QCoro::Task<Json> {
            ++marks;
            return [](QFuture<void> waitOn, Json marked) -> QCoro::Task<Json> {
                co_await waitFor(waitOn);
                co_return marked;
            }(opened, std::move(item));
        };
        actions.markAllRead = []() -> QCoro::Task<> { co_return; };
        actions.archive = [](Json) -> QCoro::Task<> { co_return; };
        actions.restore = [](Json) -> QCoro::Task<> { co_return; };
        NotificationCenterPopup popup(actions);
        popup.show();
        QTRY_VERIFY(!popup.loading());

        QTest::mouseClick(rowsOf(popup).at(0), Qt::LeftButton);
        // Checked without waiting: the popup must be locked as soon as the click returns, or a
        // quick second click would get through.
        QVERIFY(popup.busy());
        QTRY_VERIFY(!rowsOf(popup).isEmpty());
        QVERIFY(!rowsOf(popup).at(1)->actionButton()->isEnabled());
        QVERIFY(!child<QToolButton>(popup, "notificationMarkAllButton")->isEnabled());
        QVERIFY(!child<QToolButton>(popup, "notificationRefreshButton")->isEnabled());
        // This row is unread as well and would start a second call; the counter staying at 1 shows
        // that the lock covers the row and not only its buttons.
        QTest::mouseClick(rowsOf(popup).at(1), Qt::LeftButton);
        QCOMPARE(marks, 1);

        // Lets the held action go on; its end gives the controls back.
        gate.finish();
        QTRY_VERIFY(!popup.busy());
        QVERIFY(rowsOf(popup).at(1)->actionButton()->isEnabled());
    }

    void aFailedLoadShowsTheErrorOnlyWithNothingInMemory()
    {
        Rig rig;
        rig.repository.fail(kListPath, QStringLiteral("Sem ligação."), 0);
        {
            // Has its own block so that this popup is gone before the next one is made, while the
            // rig and its list stay.
            NotificationCenterPopup popup(notificationCenterActions(rig.notifications));
            popup.show();
            QTRY_VERIFY(popup.failed());
            QVERIFY(child<QWidget>(popup, "notificationError")->isVisibleTo(&popup));
            QVERIFY(rowsOf(popup).isEmpty());
            // No number here: after a failed load without a list the count is unknown, which is
            // not the same as 0.
            QCOMPARE(child<QPushButton>(popup, "notificationFilterAll")->text(), QStringLiteral("Todas"));

            // "Tentar novamente" reloads; the backend is back.
            rig.repository.answer(kListPath, threeNotes());
            // The successful retry also fills the page's list, which the second popup depends on.
            QTest::mouseClick(child<QToolButton>(popup, "notificationRetryButton"), Qt::LeftButton);
            QTRY_VERIFY(!popup.loading());
            QVERIFY(!popup.failed());
            QCOMPARE(rowsOf(popup).size(), 2);
        }
        // Network down again, with the notifications in memory: they are shown.
        rig.repository.fail(kListPath, QStringLiteral("Sem ligação."), 0);
        // A new popup starts without items of its own, so what it shows must come from the page's
        // list.
        NotificationCenterPopup again(notificationCenterActions(rig.notifications));
        again.show();
        QTRY_VERIFY(!again.loading());
        // The workspace layer answers the failed read with the list in memory, so to the popup
        // this load succeeded.
        QVERIFY(!again.failed());
        QCOMPARE(rowsOf(again).size(), 2);
    }

    void theBellCountsTheUnread_data()
    {
        QTest::addColumn<int>("unread");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << false << QString();
        QTest::newRow("seven") << 7 << true << QStringLiteral("7");
        QTest::newRow("99") << 99 << true << QStringLiteral("99");
        QTest::newRow("100") << 100 << true << QStringLiteral("99+");
    }
    void theBellCountsTheUnread()
    {
        QFETCH(int, unread);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        NotificationBell bell;
        // Shown before the badge is checked, because isVisible() is false for a child of a hidden
        // window.
        bell.show();
        bell.setUnreadCount(unread);
        auto *badge = child<QLabel>(bell, "notificationBadge");
        QCOMPARE(badge->isVisible(), shown);
        QCOMPARE(badge->text(), text);
        if (shown) {
            // It overhangs the button's top-right corner.
            auto *button = child<QToolButton>(bell, "notificationBellButton");
            // QRect::right() is left + width - 1, so the last column inside the bell is width() -
            // 1.
            QCOMPARE(badge->geometry().right(), bell.width() - 1);
            QCOMPARE(badge->geometry().top(), 0);
            // The button starts lower than the bell's own top edge, which leaves the badge room to
            // stand out above it.
            QCOMPARE(button->geometry().top(), NotificationBell::overhang);
        }
        // Listens to the bell and not to the inner button, so it checks that the click is passed
        // on. It runs in each row, with the badge hidden as well as shown.
        QSignalSpy clicks(&bell, &NotificationBell::clicked);
        QTest::mouseClick(child<QToolButton>(bell, "notificationBellButton"), Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);
    }

    void longTitlesAreCutOnOneLine()
    {
        OneLineLabel label(u"Pedido em comité: o pedido PED-2026-000042 de Amélia Cossa aguarda a decisão"_qs);
        label.show();
        // 80 pixels are far too few for this title, while the height stays the one the label asks
        // for.
        label.resize(80, label.sizeHint().height());
        QVERIFY(label.text().endsWith(u"…"_qs));
        QVERIFY(label.text().size() < label.fullText().size());
        // The tooltip keeps the whole title within reach while the label shows it cut.
        QCOMPARE(label.toolTip(), label.fullText());
        // Works only if the size hint is measured on the full text: measured on the cut one, the
        // label would stay narrow and never show the whole title again.
        label.resize(label.sizeHint().width() + 10, label.height());
        QCOMPARE(label.text(), label.fullText());
    }

    void theCentreDropsDownUnderTheTopBar()
    {
        // The right edge lies 16 inside the window's and the top 64 below its top: x = 100 + 1280
        // - 16 - 390 = 974 and y = 50 + 64 = 114.
        QCOMPARE(notificationCenterPosition(QRect(100, 50, 1280, 800)), QPoint(100 + 1280 - 16 - 390, 50 + 64));
        Rig rig;
        rig.repository.answer(kListPath, threeNotes());
        // Declared after the rig, so the window and the centre inside it are destroyed while the
        // notifications they use still exist.
        QWidget window;
        window.resize(1000, 700);
        window.show();
        // The task is kept because it lasts as long as the centre is open; it is awaited at the
        // end.
        auto shown = showNotificationCenter(&window, notificationCenterActions(rig.notifications));
        QWidget *menu = nullptr;
        // Looks again at each try and keeps the pointer once found, so the menu need not exist as
        // soon as the call returns.
        QTRY_VERIFY((menu = window.findChild<QWidget *>(QStringLiteral("notificationCenterMenu"))) != nullptr);
        auto *centre = menu->findChild<NotificationCenterPopup *>();
        QTRY_VERIFY(!centre->loading());
        QCOMPARE(centre->width(), 390);
        // Turns null when the menu is destroyed, so the check below proves that closing deletes
        // the menu and does not just hide it.
        const QPointer<QWidget> guard = menu;
        child<QToolButton>(*centre, "notificationCloseButton")->click();
        QTRY_VERIFY(guard.isNull());
        // Closing lets the task end; waiting for it here makes sure that it is done before the
        // window and the rig go.
        QCoro::waitFor(std::move(shown));
    }
};

QTEST_MAIN(NotificationCenterPopupTest)
#include "notification_center_popup_test.moc"
