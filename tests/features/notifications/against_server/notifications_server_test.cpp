/*
 * Runs the notification code against a live server instead of a scripted one. The first test
 * creates a credit request, moves it through two stages with different members' tokens, and
 * follows the resulting notification through load, read, archive and restore as the analyst sees
 * it. WorkspaceNotifications does not hold the list here: it gets a getter and a setter onto a
 * local vector, which the test reads after the calls. The second test sends an id the server does
 * not know and expects a 404 with nothing left pending.
 */
#include "features/notifications/application/workspace_notifications.h"
#include "features/notifications/domain/notification_state.h"
#include "features/notifications/presentation/notification_bell.h"
#include "features/workspace/presentation/pending/member_client.h"

#include "server/resources/requests/credit_seed.h"
#include "support/await.h"
#include "support/server_pool.h"

#include <QTest>

using namespace testing_support;
using panels_testing::MemberClient;

namespace {

// A null or numeric field becomes an empty string, because get<std::string>() throws on a value
// that is not a string.
QString textOf(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// Returns the server's answer so that moves can be chained: the body carries the id and the
// version the next move has to send. A refusal is only logged and its body is returned all the
// same, so the caller has to check the stage itself.
Json moved(ServerHarness &server, const QString &token, const Json &request, const char *stage)
{
    Json body = Json::object();
    body["stage"] = stage;
    body["version"] = request["version"];
    const JsonReply reply = server.api("PATCH", u"/requests/"_qs + textOf(request["id"]) + u"/stage"_qs, token, body,
                                       ServerHarness::newUuid());
    if (reply.status != 200)
        qWarning("move to %s refused: %d %s", stage, reply.status, reply.raw.constData());
    return reply.body;
}

// The notification of `requestId` in a list read by the client.
std::optional<Json> noticeOf(const std::vector<Json> &items, const QString &requestId)
{
    // Matches on the record the notification is about, not on the notification's own id. The
    // result is a copy of the first match, so it goes stale with the next load and must be looked
    // up again.
    for (const Json &item : items) {
        if (textOf(item["record_id"]) == requestId)
            return item;
    }
    return std::nullopt;
}

} // namespace

class NotificationsServerTest : public QObject
{
    Q_OBJECT

private:
    // Belongs to the test object, so one pool serves the rows of both tests.
    ServerPool m_servers;

private slots:
    void aCommitteeNoticeReachesTheAnalystsBell_data() { addServerBackendRows(); }
    void aCommitteeNoticeReachesTheAnalystsBell()
    {
        FETCH_SERVER(m_servers, server);
        const SignedInMember manager = signInDemoMember(server, u"manager"_qs);
        const SignedInMember analyst = signInDemoMember(server, u"analyst"_qs);
        const SignedInMember operatorMember = signInDemoMember(server, u"operator"_qs);
        CreditSeed seed(server);
        const QString productId = seed.product(manager.token);
        const QString clientId = seed.client(manager.token, u"Amélia Cossa"_qs);
        // A failed seed stops here, rather than showing up later as a refused POST.
        QVERIFY(!productId.isEmpty() && !clientId.isEmpty());

        Json body = Json::object();
        body["clientId"] = clientId.toStdString();
        body["productId"] = productId.toStdString();
        body["amountCents"] = 5000000;
        body["months"] = 12;
        const JsonReply created = server.api("POST", u"/requests"_qs, operatorMember.token, body, ServerHarness::newUuid());
        QCOMPARE(created.status, 201);
        // The version in the creation answer is used up by the move to analysis; the move to
        // committee needs the one that comes back from it.
        Json request = moved(server, analyst.token, created.body, "analysis");
        request = moved(server, manager.token, request, "committee");
        // moved() only warns about a refusal, so this comparison is what stops the test when a
        // move failed.
        QCOMPARE(request["stage"], Json("committee"));
        const QString requestId = textOf(request["id"]);

        // The analyst's workspace: the centre's read becomes the page's list and the bell counts it.
        MemberClient client(server, analyst.userId, analyst.token);
        // Declared before the notifications because their callbacks hold a reference to it; it
        // must be destroyed after them.
        std::vector<Json> page;
        WorkspaceNotifications notifications(
            client.host, {[&page] { return page; }, [&page](std::vector<Json> next) { page = std::move(next); }},
            client.clock);
        const auto loaded = await(notifications.loadCenter());
        QVERIFY2(loaded.ok(), qPrintable(loaded.errorText()));
        std::optional<Json> notice = noticeOf(page, requestId);
        QVERIFY(notice);
        QCOMPARE((*notice)["title"], Json("Pedido em comité"));
        QCOMPARE((*notice)["category"], Json("approval"));
        QVERIFY(isUnreadNotification(*notice));
        NotificationBell bell;
        bell.setUnreadCount(notifications.unreadCount());
        // The demo member may have other unread notifications, so only a lower bound is checked
        // here and the exact check below compares with the count before.
        QVERIFY(bell.unreadCount() >= 1);
        QVERIFY(!bell.badgeText().isEmpty());
        const int unreadBefore = notifications.unreadCount();

        // Read: the mark stands locally and on the server.
        QVERIFY(await(notifications.markRead(*notice)).ok());
        QCOMPARE(notifications.unreadCount(), unreadBefore - 1);
        // The load replaces the page with the server's list, so the read_at checked next comes
        // from the server and not from the local mark.
        QVERIFY(await(notifications.loadCenter()).ok());
        notice = noticeOf(page, requestId);
        QVERIFY(!(*notice)["read_at"].is_null());
        // Kept to show after the restore that the time is the same one, not just that some time is
        // set.
        const Json readAt = (*notice)["read_at"];

        // Archived, then restored: back among "Todas", still read.
        QVERIFY(await(notifications.archive(*notice)).ok());
        QVERIFY(await(notifications.loadCenter()).ok());
        notice = noticeOf(page, requestId);
        QVERIFY(isArchivedNotification(*notice));
        QVERIFY(await(notifications.restore(*notice)).ok());
        QVERIFY(await(notifications.loadCenter()).ok());
        notice = noticeOf(page, requestId);
        QVERIFY((*notice)["archived_at"].is_null());
        QCOMPARE((*notice)["read_at"], readAt);
        QVERIFY(passesNotificationFilter(*notice, NotificationFilter::All));
        QVERIFY(QCoro::waitFor(client.repository.pending()).isEmpty());

        // The manager who moved it is not told of his own move.
        MemberClient managerClient(server, manager.userId, manager.token);
        std::vector<Json> managerPage;
        WorkspaceNotifications managerNotes(
            managerClient.host,
            {[&managerPage] { return managerPage; }, [&managerPage](std::vector<Json> next) { managerPage = std::move(next); }},
            managerClient.clock);
        // The load has to succeed first: a failed one would leave the page empty and the next
        // check would pass without proving anything.
        QVERIFY(await(managerNotes.loadCenter()).ok());
        QVERIFY(!noticeOf(managerPage, requestId));
    }

    void anotherMembersNoticeCannotBeTouched_data() { addServerBackendRows(); }
    void anotherMembersNoticeCannotBeTouched()
    {
        FETCH_SERVER(m_servers, server);
        const Institution other = server.registerInstitution(u"Outra Instituição"_qs);
        MemberClient client(server, other.userId, other.accessToken);
        std::vector<Json> page;
        WorkspaceNotifications notifications(
            client.host, {[&page] { return page; }, [&page](std::vector<Json> next) { page = std::move(next); }},
            client.clock);
        // The id is freshly made, so it names no notification on the server. The two null times
        // make the item look unread and not archived, so the archive request is really sent.
        Json stranger = Json::object();
        stranger["id"] = ServerHarness::newUuid().toStdString();
        stranger["read_at"] = nullptr;
        stranger["archived_at"] = nullptr;
        const auto refused = await(notifications.archive(stranger));
        QVERIFY(!refused.ok());
        // A 404 shows that the server refused it; an id turned down before sending gives status 0.
        QCOMPARE(refused.apiStatus(), 404);
        // Refused for good: nothing stays unconfirmed.
        QVERIFY(QCoro::waitFor(client.repository.pending()).isEmpty());
    }
};

// A bell widget is made above, so the test needs a full application object. The .moc include that
// follows is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(NotificationsServerTest)
#include "notifications_server_test.moc"
