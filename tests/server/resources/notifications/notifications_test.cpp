/*
 * Runs Qt tests of the notification routes through real requests, once for each database row that
 * a test's data slot adds. A test fetches the server for its row, takes the cached credit world
 * for accounts and tokens, empties the table, writes rows straight into the database and then acts
 * through the API as a particular member. Servers and worlds outlive a single test, so tests that
 * expect exact lists or totals must clear the table first. The last test leaves the API aside and
 * asks the database for its query plan.
 */
#include "../requests/request_fixture.h"
#include "support/server_database.h"

using namespace testing_support;

// The caller's notifications on both databases: only one's own, newest
// first, archived ones included; the read, archive and restore marks are
// idempotent, touch nobody else's notification and write no audit entry;
// the page the poll reads walks the recipient's index without sorting.
class NotificationsTest : public QObject
{
    Q_OBJECT

private:
    // The registration limit is raised far above what these tests need, because they register
    // further institutions on a shared server and must not be turned away with 429.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};
    // One world per database, kept for the life of the test object, so its members and products
    // are set up once and reused by later tests.
    std::map<ServerBackend, CreditWorld> m_worlds;

    CreditWorld &world(ServerHarness &server)
    {
        // The world is opened on first use only. Handing out a reference is sound because std::map
        // does not move its elements when another backend is added later.
        auto found = m_worlds.find(server.backend());
        if (found == m_worlds.end())
            found = m_worlds.emplace(server.backend(), openCreditWorld(server)).first;
        return found->second;
    }

    // A notification stored for `membershipId` as the producers store them.
    static QString store(ServerHarness &server, const QString &organizationId, const QString &membershipId,
                         const QString &title, const QString &createdAt)
    {
        // The id is made here and returned so that a test can mark this very row. The read and
        // archive times are left out of the insert and start as null, and the creation time is the
        // caller's, which makes the expected order independent of the clock.
        const QString id = ServerHarness::newUuid();
        onServerDatabase(server, [&](server::Transaction &tx) {
            tx.exec(u"INSERT INTO notifications (id, organization_id, recipient_membership_id, title, body, category, "
                    "route, record_id, created_at) VALUES (?, ?, ?, ?, 'Texto', 'approval', 'requests', NULL, ?)"_qs,
                    {id, organizationId, membershipId, title, createdAt});
        });
        return id;
    }

    static void clear(ServerHarness &server)
    {
        // Deletes the rows of every organisation, not just the caller's. Without it, rows from an
        // earlier test on the same server would spoil the exact totals.
        onServerDatabase(server, [](server::Transaction &tx) { tx.exec(u"DELETE FROM notifications"_qs); });
    }

    static QStringList titlesOf(const JsonReply &reply)
    {
        QStringList titles;
        // The titles keep the order of the reply, so comparing the list checks both content and
        // sorting.
        for (const Json &item : reply.body["data"])
            titles << textOf(item["title"]);
        return titles;
    }

    static JsonReply mark(ServerHarness &server, const QString &token, const QString &id, const QString &action,
                          const Json &body = Json::object())
    {
        // Every call carries a new idempotency key. Repeating a mark is therefore a second write
        // that the route has to handle, not a replay of the first request under its old key.
        return server.api("PATCH", u"/notifications/"_qs + id + u'/' + action, token, body, ServerHarness::newUuid());
    }

    static qint64 auditCount(ServerHarness &server)
    {
        // Counts the whole table, whatever the organisation, so the number only means something as
        // a difference between two moments with nothing else written between them.
        return onServerDatabase(server, [](server::Transaction &tx) {
            return tx.one(u"SELECT COUNT(*) FROM audit_log"_qs)->whole(0);
        });
    }

private slots:
    // Qt runs the test once per row added here, and FETCH_SERVER picks the server that belongs to
    // the current row.
    void listsOnlyTheCallersOwnNewestFirst_data() { addServerBackendRows(); }
    void listsOnlyTheCallersOwnNewestFirst()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = world(server);
        clear(server);
        const QString operatorMember = w.members[u"operator"_qs].membershipId;
        // The rows go in as second, third, first by time. A list returned in insertion order, or
        // in its reverse, would therefore fail the check below.
        store(server, w.organizationId, operatorMember, u"Segunda"_qs, u"2026-03-05T09:15:00.000Z"_qs);
        store(server, w.organizationId, operatorMember, u"Terceira"_qs, u"2026-03-05T09:16:00.000Z"_qs);
        const QString archived = store(server, w.organizationId, operatorMember, u"Primeira"_qs,
                                       u"2026-03-04T23:59:59.999Z"_qs);
        // This row and the other institution's are newer than all of the operator's, so a leak
        // would show at the top of the list as well as in the total.
        store(server, w.organizationId, w.members[u"manager"_qs].membershipId, u"Do gestor"_qs,
              u"2026-03-06T00:00:00.000Z"_qs);
        const Institution other = server.registerInstitution();
        const Json otherMembers = server.api("GET", u"/users"_qs, other.accessToken).body["data"];
        store(server, other.organizationId, textOf(otherMembers[0]["id"]), u"De outra instituição"_qs,
              u"2026-03-07T00:00:00.000Z"_qs);
        const QString token = w.token(u"operator"_qs);
        // Archived before the list is read, so the total of 3 proves that archived rows still
        // count.
        QCOMPARE(mark(server, token, archived, u"archive"_qs).status, 200);

        JsonReply reply = server.api("GET", u"/notifications?limit=100&offset=0"_qs, token);
        QCOMPARE(reply.status, 200);
        QCOMPARE(titlesOf(reply), (QStringList{u"Terceira"_qs, u"Segunda"_qs, u"Primeira"_qs}));
        QCOMPARE(reply.body["total"], Json(3));
        // This refers into the reply's body, so it must not be used after the reply is assigned
        // again for the paging checks.
        const Json &first = reply.body["data"][0];
        // The size together with the nine names pins the exact shape: a column added to the answer
        // fails here even if all the known ones are present.
        QCOMPARE(first.size(), std::size_t(9));
        for (const char *key : {"id", "title", "body", "category", "created_at", "read_at", "archived_at", "route",
                                "record_id"})
            QVERIFY2(first.contains(key), key);
        QVERIFY(first["read_at"].is_null());
        QVERIFY(first["record_id"].is_null());
        QCOMPARE(first["created_at"], Json("2026-03-05T09:16:00.000Z"));
        QVERIFY(!reply.body["data"][2]["archived_at"].is_null());

        // Paging, and paging values that take the defaults or the bounds.
        reply = server.api("GET", u"/notifications?limit=1&offset=1"_qs, token);
        // Skipping one row of Terceira, Segunda, Primeira and taking one leaves Segunda, while the
        // total still counts all three.
        QCOMPARE(titlesOf(reply), QStringList{u"Segunda"_qs});
        QCOMPARE(reply.body["total"], Json(3));
        // The limit is larger than a signed 64-bit integer can hold and the offset is negative,
        // yet the request succeeds and returns all three rows from the start.
        reply = server.api("GET", u"/notifications?limit=99999999999999999999&offset=-4"_qs, token);
        QCOMPARE(reply.status, 200);
        QCOMPARE(titlesOf(reply).size(), 3);
        // An offset of 7 lies past the three rows, so the page is empty but the total is not.
        reply = server.api("GET", u"/notifications?limit=abc&offset=7"_qs, token);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["data"].size(), std::size_t(0));
        QCOMPARE(reply.body["total"], Json(3));
        // A control character in a query value is refused before any query runs.
        QCOMPARE(server.api("GET", u"/notifications?limit=%01"_qs, token).status, 400);

        // The analyst belongs to the same organisation, so a total of 0 shows that the filter is
        // the member and not just the institution.
        reply = server.api("GET", u"/notifications?limit=3&offset=0"_qs, w.token(u"analyst"_qs));
        QCOMPARE(reply.body["total"], Json(0));
        reply = server.api("GET", u"/notifications"_qs, other.accessToken);
        QCOMPARE(titlesOf(reply), QStringList{u"De outra instituição"_qs});
        QCOMPARE(server.api("GET", u"/notifications"_qs, QString()).status, 401);
    }

    void marksAreIdempotentAndTheRecipientsOnly_data() { addServerBackendRows(); }
    void marksAreIdempotentAndTheRecipientsOnly()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = world(server);
        clear(server);
        const QString token = w.token(u"operator"_qs);
        const QString id = store(server, w.organizationId, w.members[u"operator"_qs].membershipId, u"Minha"_qs,
                                 u"2026-03-05T09:15:00.000Z"_qs);
        const QString managers = store(server, w.organizationId, w.members[u"manager"_qs].membershipId,
                                       u"Do gestor"_qs, u"2026-03-05T09:15:00.000Z"_qs);
        // Taken after the world and the rows exist, so that only the marks can change it before it
        // is compared.
        const qint64 auditBefore = auditCount(server);

        JsonReply reply = mark(server, token, id, u"read"_qs);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["id"], Json(id.toStdString()));
        // A copy, not a reference, because the reply is overwritten and later answers are compared
        // with this first time.
        const Json readAt = reply.body["read_at"];
        QVERIFY(readAt.is_string());
        QVERIFY(reply.body["archived_at"].is_null());
        QCOMPARE(mark(server, token, id, u"read"_qs).body["read_at"], readAt);   // kept, not moved

        reply = mark(server, token, id, u"archive"_qs);
        QCOMPARE(reply.status, 200);
        // Archiving something already read keeps the earlier read time. Restoring, below, clears
        // only the archive time.
        QCOMPARE(reply.body["read_at"], readAt);
        const Json archivedAt = reply.body["archived_at"];
        QVERIFY(archivedAt.is_string());
        QCOMPARE(mark(server, token, id, u"archive"_qs).body["archived_at"], archivedAt);

        reply = mark(server, token, id, u"restore"_qs);
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body["archived_at"].is_null());
        QCOMPARE(reply.body["read_at"], readAt);
        QCOMPARE(mark(server, token, id, u"restore"_qs).status, 200);

        // Archiving an unread notification reads it as well.
        const QString unread = store(server, w.organizationId, w.members[u"operator"_qs].membershipId, u"Nova"_qs,
                                     u"2026-03-05T10:00:00.000Z"_qs);
        reply = mark(server, token, unread, u"archive"_qs);
        QVERIFY(reply.body["read_at"].is_string());
        // Both times come out equal, so the two marks share one instant.
        QCOMPARE(reply.body["read_at"], reply.body["archived_at"]);
        // Compared before another institution is registered below, so that nothing but marks and
        // stored rows lies between the two counts.
        QCOMPARE(auditCount(server), auditBefore);

        // Somebody else's, another institution's, no UUID, an unknown mark.
        const Institution other = server.registerInstitution();
        for (const QString &action : {u"read"_qs, u"archive"_qs, u"restore"_qs}) {
            // Another person's notification answers 404, just as an unknown one would, so the
            // status does not reveal that the id exists.
            QCOMPARE(mark(server, token, managers, action).status, 404);
            QCOMPARE(mark(server, other.accessToken, id, action).status, 404);
        }
        QCOMPARE(mark(server, token, u"42"_qs, u"read"_qs).status, 404);
        QCOMPARE(mark(server, token, id, u"delete"_qs).status, 404);
        // The manager has only this one row after the clearing, so the first item is the one the
        // refused marks aimed at.
        const JsonReply untouched = server.api("GET", u"/notifications"_qs, w.token(u"manager"_qs));
        QVERIFY(untouched.body["data"][0]["read_at"].is_null());

        // Hostile bodies: not an object, nesting past the limit, a control character.
        QCOMPARE(mark(server, token, id, u"read"_qs, Json::array()).status, 400);
        // Builds 100 opening and 100 closing brackets as raw bytes. It goes through requestRaw, so
        // the /v1 prefix and the headers, idempotency key included, are spelled out here.
        QByteArray deep;
        for (int i = 0; i < 100; ++i)
            deep += '[';
        for (int i = 0; i < 100; ++i)
            deep += ']';
        const JsonReply deepReply = server.requestRaw(
            "PATCH", u"/v1/notifications/"_qs + id + u"/read"_qs, deep,
            {{"Authorization", "Bearer " + token.toUtf8()}, {"Content-Type", "application/json"},
             {"Idempotency-Key", ServerHarness::newUuid().toUtf8()}});
        QCOMPARE(deepReply.status, 400);
        // The parser turns the escape into a real control character inside a string. The body is
        // well-formed JSON, hence 422 here and 400 for the two bodies above.
        QCOMPARE(mark(server, token, id, u"read"_qs, Json::parse("{\"note\": \"a\\u0001b\"}")).status, 422);
        // A write without its key is refused.
        QCOMPARE(server.api("PATCH", u"/notifications/"_qs + id + u"/read"_qs, token, Json::object()).status, 400);
    }

    // The producer of a decision feeds the creator's list.
    void aDecisionReachesTheRequestsCreator_data() { addServerBackendRows(); }
    void aDecisionReachesTheRequestsCreator()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &w = world(server);
        clear(server);
        JsonReply reply = createRequest(server, w.token(u"operator"_qs), requestBody(w.clientId, w.productId, 500000));
        QCOMPARE(reply.status, 201);
        Json request = reply.body;
        // Each move passes on the body of the previous answer, so the next stage starts from the
        // request as the server last returned it.
        for (const QString &stage : {u"analysis"_qs, u"committee"_qs, u"rejected"_qs}) {
            reply = moveStage(server, w.token(u"manager"_qs), request, stage, u"Rendimento insuficiente"_qs);
            QCOMPARE(reply.status, 200);
            request = reply.body;
        }
        reply = server.api("GET", u"/notifications?limit=3&offset=0"_qs, w.token(u"operator"_qs));
        // The manager's three moves leave the creator one notification, for the refusal, and the
        // analyst one, for the committee stage.
        QCOMPARE(titlesOf(reply), QStringList{u"Pedido recusado"_qs});
        QCOMPARE(reply.body["data"][0]["record_id"], request["id"]);
        QCOMPARE(reply.body["data"][0]["category"], Json("approval"));
        reply = server.api("GET", u"/notifications?limit=3&offset=0"_qs, w.token(u"analyst"_qs));
        QCOMPARE(titlesOf(reply), QStringList{u"Pedido em comité"_qs});
    }

    // The poll's page is read from the recipient's index in its order.
    void thePollWalksTheRecipientsIndex_data() { addServerBackendRows(); }
    void thePollWalksTheRecipientsIndex()
    {
        FETCH_SERVER(m_servers, server);
        const QString plan = onServerDatabase(server, [](server::Transaction &tx) {
            // The plan is that of this text, not of whatever the route sends, so the two have to
            // be kept alike for the check to mean anything. No rows are needed: the recipient is a
            // random id.
            const QString query = u"SELECT id, title, body, category, created_at, read_at, archived_at, route, "
                                  "record_id FROM notifications WHERE recipient_membership_id = ? "
                                  "ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?"_qs;
            QString text;
            if (tx.isPostgres())
                tx.exec(u"SET LOCAL enable_seqscan = off"_qs);   // a tiny table is read whole otherwise
            const QString explain = tx.isPostgres() ? u"EXPLAIN "_qs : u"EXPLAIN QUERY PLAN "_qs;
            // All columns of all plan rows are joined into one text, because the two databases
            // spread their plans over different columns.
            for (const server::SqlRow &row : tx.all(explain + query, {ServerHarness::newUuid(), 100, 0})) {
                for (int column = 0; column < row.count(); ++column)
                    text += row.text(column) + u' ';
            }
            return text;
        });
        QVERIFY2(plan.contains(u"notifications_by_recipient"_qs), qPrintable(plan));
        // SQLite reports a separate ordering step as a temporary B-tree and PostgreSQL as a Sort
        // node. Neither may appear if the index already delivers the order.
        QVERIFY2(!plan.contains(u"TEMP B-TREE"_qs) && !plan.contains(u"Sort"_qs), qPrintable(plan));
    }
};

// Needs no display. The moc output is included below because the Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(NotificationsTest)
#include "notifications_test.moc"
