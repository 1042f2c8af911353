/*
 * Checks the rules that decide how a notification is shown, as plain functions without server,
 * page or clock: the current time is passed in. An item's state lies in two fields, read_at and
 * archived_at, where null means not yet. Filters, counts and the unread tests read these fields,
 * while the mark functions give back a changed item that can be fed into them again. Age, badge
 * and icon are checked from tables, with rows on both sides of the limits.
 */
#include "features/notifications/domain/notification_age.h"
#include "features/notifications/domain/notification_state.h"

#include <QTest>

namespace {

// A fixed time keeps the age rows exact, whatever day the tests run on.
const QDateTime kNow = QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);

// Both times must be given, so each item below states its full state. Short ids are enough, since
// no path is built from them here.
Json note(const char *id, Json readAt, Json archivedAt)
{
    Json item = Json::object();
    item["id"] = id;
    item["title"] = std::string("Aviso ") + id;
    item["read_at"] = std::move(readAt);
    item["archived_at"] = std::move(archivedAt);
    return item;
}

// Keeps the order of the list, so the comparisons below also show that filtering does not reorder.
QStringList idsOf(const std::vector<Json> &items)
{
    QStringList ids;
    for (const Json &item : items)
        ids << notificationId(item);
    return ids;
}

} // namespace

class NotificationStateTest : public QObject
{
    Q_OBJECT

private slots:
    void age_data()
    {
        QTest::addColumn<Json>("created");
        QTest::addColumn<QString>("age");
        // Counts back from kNow, so before(60) is 11:59:00 UTC, and a negative number gives a
        // future time: before(-3600) is 13:00. The row with an offset is written out by hand:
        // 13:00 at +02:00 is 11:00 UTC, one hour old.
        const auto before = [](qint64 seconds) { return Json(kNow.addSecs(-seconds).toString(Qt::ISODateWithMs).toStdString()); };
        QTest::newRow("30 seconds") << before(30) << QStringLiteral("Agora");
        // The first whole minute. Below it the text is "Agora", and units are rounded down from
        // here on.
        QTest::newRow("one minute") << before(60) << QStringLiteral("Há 1 min");
        QTest::newRow("59 minutes") << before(59 * 60) << QStringLiteral("Há 59 min");
        // Falls on the previous date but is still given in hours: elapsed time counts, not the
        // calendar day.
        QTest::newRow("23 h 59 min") << before(23 * 3600 + 59 * 60) << QStringLiteral("Há 23 h");
        // "Ontem" covers 24 hours up to, but not including, 48; then days are counted, 48 / 24 =
        // 2.
        QTest::newRow("24 hours") << before(24 * 3600) << QStringLiteral("Ontem");
        QTest::newRow("47 h 59 min") << before(47 * 3600 + 59 * 60) << QStringLiteral("Ontem");
        QTest::newRow("48 hours") << before(48 * 3600) << QStringLiteral("Há 2 dias");
        // A creation time ahead of the clock, as with two clocks that differ, must not give a
        // negative age.
        QTest::newRow("in the future") << before(-3600) << QStringLiteral("Agora");
        // Another zone's offset names the same instant.
        QTest::newRow("offset +02:00") << Json("2026-03-05T13:00:00+02:00") << QStringLiteral("Há 1 h");
        // From here on the value is no readable time; the age is then empty text and not an error.
        QTest::newRow("missing") << Json() << QString();
        QTest::newRow("not a time") << Json("ontem") << QString();
        QTest::newRow("a number") << Json(42) << QString();
    }
    void age()
    {
        QFETCH(Json, created);
        QFETCH(QString, age);
        QCOMPARE(notificationAge(created, kNow), age);
    }

    void badge_data()
    {
        QTest::addColumn<int>("unread");
        QTest::addColumn<QString>("badge");
        // Zero gives an empty text and not "0".
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("seven") << 7 << QStringLiteral("7");
        QTest::newRow("99") << 99 << QStringLiteral("99");
        // 99 is the last number shown exactly; from 100 on the text no longer grows.
        QTest::newRow("100") << 100 << QStringLiteral("99+");
        QTest::newRow("250") << 250 << QStringLiteral("99+");
    }
    void badge()
    {
        QFETCH(int, unread);
        QFETCH(QString, badge);
        QCOMPARE(notificationBadgeText(unread), badge);
    }

    void filtersAndCounts()
    {
        // The four combinations of read and archived, one item each, so a filter that mixes up the
        // two fields gives a wrong list.
        const std::vector<Json> items{
            note("new", nullptr, nullptr),
            note("read", "2026-03-01T10:00:00.000Z", nullptr),
            // Archived on the server without being read: in "Arquivo" only, never counted by the bell.
            note("archived-unread", nullptr, "2026-03-02T10:00:00.000Z"),
            note("archived-read", "2026-03-01T10:00:00.000Z", "2026-03-02T10:00:00.000Z"),
        };
        QCOMPARE(unreadNotificationCount(items), 1);
        QCOMPARE(idsOf(filteredNotifications(items, NotificationFilter::All)), QStringList({u"new"_qs, u"read"_qs}));
        QCOMPARE(idsOf(filteredNotifications(items, NotificationFilter::Unread)), QStringList({u"new"_qs}));
        QCOMPARE(idsOf(filteredNotifications(items, NotificationFilter::Archived)),
                 QStringList({u"archived-unread"_qs, u"archived-read"_qs}));
        // "All" means all outside the archive: 2 here, and with the 2 archived ones it makes up
        // the 4 items.
        QCOMPARE(notificationFilterCount(items, NotificationFilter::All), 2);
        QCOMPARE(notificationFilterCount(items, NotificationFilter::Unread), 1);
        QCOMPARE(notificationFilterCount(items, NotificationFilter::Archived), 2);
        // The two tests part on this item: it has no read time, so its row looks unread, but it is
        // archived and therefore does not count as unread.
        QVERIFY(showsAsUnread(items[2]));
        QVERIFY(!isUnreadNotification(items[2]));
    }

    void marks()
    {
        const QString stamp = QStringLiteral("2026-03-05T12:00:00.000Z");
        const Json unread = note("a", nullptr, nullptr);
        const Json read = note("b", "2026-03-01T10:00:00.000Z", nullptr);

        QCOMPARE(markedRead(unread, kNow)["read_at"], Json(stamp.toStdString()));
        // Reading again keeps the first time; a new stamp would be 2026-03-05T12:00.
        QCOMPARE(markedRead(read, kNow)["read_at"], Json("2026-03-01T10:00:00.000Z"));

        // Archiving an unread item reads it too; a read one keeps its time.
        const Json archived = markedArchived(unread, kNow);
        QCOMPARE(archived["archived_at"], Json(stamp.toStdString()));
        QCOMPARE(archived["read_at"], Json(stamp.toStdString()));
        QCOMPARE(markedArchived(read, kNow)["read_at"], Json("2026-03-01T10:00:00.000Z"));

        // Restoring clears the archive only.
        const Json restored = markedRestored(markedArchived(read, kNow));
        QVERIFY(restored["archived_at"].is_null());
        QCOMPARE(restored["read_at"], Json("2026-03-01T10:00:00.000Z"));
        QVERIFY(passesNotificationFilter(restored, NotificationFilter::All));
        // Still read after the restore, so it returns to the general list but not to the new ones.
        QVERIFY(!passesNotificationFilter(restored, NotificationFilter::Unread));
    }

    void markByIdTouchesOnlyThatId()
    {
        std::vector<Json> items{note("a", nullptr, nullptr), note("b", nullptr, nullptr)};
        // Answers whether the id was found and changes the list in place; the function passed in
        // receives the item and gives back its replacement.
        QVERIFY(markById(items, QStringLiteral("b"), [](Json item) { return markedRead(std::move(item), kNow); }));
        QVERIFY(items[0]["read_at"].is_null());
        QVERIFY(!items[1]["read_at"].is_null());
        QVERIFY(!markById(items, QStringLiteral("zzz"), [](Json item) { return markedRestored(std::move(item)); }));
        // An item without id is never taken for another.
        std::vector<Json> anonymous{Json::object({{"title", "x"}})};
        // Both the wanted id and the item's id are empty here. Comparing them alone would match,
        // so an empty id must be refused.
        QVERIFY(!markById(anonymous, QString(), [](Json item) { return markedRestored(std::move(item)); }));
    }

    void titlesAndIcons_data()
    {
        QTest::addColumn<QString>("category");
        // The enum travels as an int, so it needs no metatype for the data table.
        QTest::addColumn<int>("kind");
        QTest::newRow("overdue") << QStringLiteral("overdue") << int(NotificationIconKind::Warning);
        QTest::newRow("compliance") << QStringLiteral("compliance") << int(NotificationIconKind::Warning);
        QTest::newRow("document") << QStringLiteral("document") << int(NotificationIconKind::Document);
        QTest::newRow("approval") << QStringLiteral("approval") << int(NotificationIconKind::Document);
        // A category without a rule of its own gets the check icon, and so does an empty one.
        QTest::newRow("other") << QStringLiteral("system") << int(NotificationIconKind::Check);
        QTest::newRow("missing") << QString() << int(NotificationIconKind::Check);
    }
    void titlesAndIcons()
    {
        QFETCH(QString, category);
        QFETCH(int, kind);
        QCOMPARE(int(notificationIconKind(category)), kind);
        // These two do not depend on the row. An item without fields still gets a title to show,
        // but its body stays empty.
        QCOMPARE(notificationTitle(Json::object()), QStringLiteral("Notificação"));
        QCOMPARE(notificationBody(Json::object()), QString());
    }
};

// No widgets are used, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(NotificationStateTest)
#include "notification_state_test.moc"
