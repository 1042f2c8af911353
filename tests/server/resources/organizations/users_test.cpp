/*
 * Drives the members endpoints over HTTP and checks status, body and, where the reply cannot show
 * it, the rows in the server's database. Tests that change members register their own institutions
 * through twoMembers, so the demo institution keeps the three members that
 * keysFollowTheReadersRole counts. In that setup one person is a manager at home and an operator
 * as a guest, and the institution their session has selected decides which of the two the server
 * sees. The small helpers build request bodies and send them, while each test slot is paired with
 * a _data slot that repeats it for SQLite and PostgreSQL.
 */
#include "support/server_database.h"
#include "support/server_pool.h"

#include <QtTest>

using namespace testing_support;

// The members on both databases. GET /users: every member reads the
// organisation's members, only managers see how to reach them (and only they
// can search by e-mail), and no other organisation's member is ever listed.
// PUT /users and DELETE /users/{id}: managers change a member's name, role
// and access or remove a member; the organisation always keeps an active
// manager.
class UsersTest : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class. The registration limit is set high because nearly every
    // row registers institutions: refusesBadChanges alone has 9 rows per backend with two
    // registrations each, 18 on one server.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};

    static QStringList keysOf(const Json &object)
    {
        // Keeps the order in which the object is iterated. The result is compared with a
        // QStringList, where order counts, so a reply with the right keys in another order fails
        // too.
        QStringList keys;
        for (auto it = object.begin(); it != object.end(); ++it)
            keys << QString::fromStdString(it.key());
        return keys;
    }

    static QStringList namesOf(const JsonReply &reply)
    {
        QStringList names;
        // Expects a successful list reply: each member must have a text name, since
        // get<std::string>() throws on null or any other type.
        for (const Json &member : reply.body["data"])
            names << QString::fromStdString(member["name"].get<std::string>());
        return names;
    }

    static QString textOf(const Json &value)
    {
        // Null, numbers and absent values all become an empty string instead of an exception. An
        // error reply without an id therefore makes invite return an empty id.
        return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
    }

    static QString newEmail()
    {
        // The random part keeps addresses apart on a shared server, so a later count by e-mail in
        // managersRemoveMembers concerns one invitation only.
        return u"membro."_qs + ServerHarness::newUuid().left(8) + u"@exemplo.co.mz"_qs;
    }

    // Invites `email` into the institution of `managerToken`; the new
    // membership's id.
    static QString invite(ServerHarness &server, const QString &managerToken, const QString &email,
                          const QString &role = u"operator"_qs)
    {
        // Name and phone are the same for every invitation, so invited members can only be told
        // apart by e-mail or by the returned id. The fresh UUID passed last is the idempotency
        // key, which makes each call a new request and not a replay of an earlier one.
        Json body = Json::object();
        body["name"] = "Membro de Teste";
        body["email"] = email.toStdString();
        body["phone"] = "+258 84 765 4321";
        body["role"] = role.toStdString();
        return textOf(server.api("POST", u"/organizations/members/invite"_qs, managerToken, body,
                                 ServerHarness::newUuid()).body["id"]);
    }

    // An institution with an active operator: another institution's
    // manager, invited and accepting with their own session.
    struct TwoMembers
    {
        Institution home;
        Institution guest;       // manager of their own institution, operator of `home`
        QString guestMemberId;   // the guest's membership in `home`
    };

    static TwoMembers twoMembers(ServerHarness &server)
    {
        // Both institutions must exist before the invitation, because the guest is invited under
        // the e-mail of an account that already exists. Accepting then adds a second membership to
        // that account. Braced initialisers run left to right, so home is registered first.
        TwoMembers made{server.registerInstitution(u"Casa"_qs), server.registerInstitution(u"Visita"_qs), {}};
        made.guestMemberId = invite(server, made.home.accessToken, made.guest.email);
        // The guest's own access token goes in the body and proves who accepts. The guest's
        // session stays in their own institution afterwards; a test that wants to act in `home`
        // must first call /organizations/select.
        Json activation = Json::object();
        activation["accessToken"] = made.guest.accessToken.toStdString();
        // A refusal only logs a warning, as this helper returns a value and has no check that ends
        // the test. The membership would then still be pending and later checks on its status
        // would show it.
        if (server.request("POST", u"/v1/organizations/members/activate"_qs, activation).status != 200)
            qWarning("activation refused");
        return made;
    }

    static Json change(const QString &memberId, const std::optional<QString> &name, const std::optional<QString> &role,
                       const std::optional<bool> &active)
    {
        // Only the values given become keys, so an omitted field is absent and not null. For
        // example, change(id, std::nullopt, std::nullopt, true) gives just userId and active,
        // which the server takes as leaving name and role alone. userId carries the membership's
        // id, not the account's user_id.
        Json body = Json::object();
        body["userId"] = memberId.toStdString();
        if (name)
            body["name"] = name->toStdString();
        if (role)
            body["role"] = role->toStdString();
        if (active)
            body["active"] = *active;
        return body;
    }

    static JsonReply put(ServerHarness &server, const QString &token, const Json &body)
    {
        // A new key on every call, so two equal changes in a row are both carried out and not
        // answered from the first reply.
        return server.api("PUT", u"/users"_qs, token, body, ServerHarness::newUuid());
    }

    // The default key is evaluated at each call and so is new each time. Pass the same key twice
    // to test a replay.
    static JsonReply remove(ServerHarness &server, const QString &token, const QString &memberId,
                            const QString &key = ServerHarness::newUuid())
    {
        return server.api("DELETE", u"/users/"_qs + memberId, token, Json::object(), key);
    }

    static QString managerMemberId(ServerHarness &server, const Institution &institution)
    {
        // A member has two ids: user_id is the account and id is the membership. Registration
        // gives the first, while PUT and DELETE need the second, so it is looked up in the list.
        // Without a match the result is empty.
        const JsonReply reply = server.api("GET", u"/users"_qs, institution.accessToken);
        for (const Json &member : reply.body["data"]) {
            if (textOf(member["user_id"]) == institution.userId)
                return textOf(member["id"]);
        }
        return {};
    }

    static qint64 audits(ServerHarness &server, const QString &action, const QString &entityId)
    {
        // Read straight from the database, since the replies do not show the audit log. COUNT(*)
        // yields a row even when nothing matches, so the result can be dereferenced. The entity id
        // is the membership's id.
        return onServerDatabase(server, [&](server::Transaction &tx) {
            return tx.one(u"SELECT COUNT(*) FROM audit_log WHERE action = ? AND entity_id = ?"_qs, {action, entityId})
                ->whole(0);
        });
    }

private slots:
    void keysFollowTheReadersRole_data()
    {
        QTest::addColumn<ServerBackend>("backend");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("keys");
        const QStringList full{u"id"_qs, u"user_id"_qs, u"name"_qs, u"email"_qs, u"phone"_qs, u"role"_qs,
                               u"active"_qs, u"status"_qs, u"invited_at"_qs, u"activated_at"_qs,
                               u"created_at"_qs, u"updated_at"_qs};
        const QStringList reduced{u"id"_qs, u"user_id"_qs, u"name"_qs, u"role"_qs, u"active"_qs, u"status"_qs};
        // The deduced pairs hold the label as const char *, so the two literals of different
        // length fit in one list and can be passed to %s. Crossing two backends with three roles
        // gives six rows.
        for (const auto &[backend, label] : {std::pair{ServerBackend::Sqlite, "sqlite"},
                                             std::pair{ServerBackend::Postgres, "postgresql"}}) {
            QTest::addRow("%s: manager", label) << backend << u"manager"_qs << full;
            QTest::addRow("%s: analyst", label) << backend << u"analyst"_qs << reduced;
            QTest::addRow("%s: operator", label) << backend << u"operator"_qs << reduced;
        }
    }
    void keysFollowTheReadersRole()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, keys);
        FETCH_SERVER(m_servers, server);
        const QString token = server.signInAs(role);
        QVERIFY(!token.isEmpty());

        // The limit is far above the three demo members, so the page holds all of them and size
        // can be compared with total.
        JsonReply reply = server.api("GET", u"/users?limit=100&offset=0"_qs, token);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["total"], Json(3));
        QCOMPARE(reply.body["data"].size(), std::size_t(3));
        QStringList roles;
        for (const Json &member : reply.body["data"]) {
            QCOMPARE(keysOf(member), keys);
            QCOMPARE(member["active"], Json(true));
            QCOMPARE(member["status"], Json("active"));
            roles << QString::fromStdString(member["role"].get<std::string>());
        }
        // This request asks for no sorting, so the roles are sorted here before the comparison.
        roles.sort();
        QCOMPARE(roles, (QStringList{u"analyst"_qs, u"manager"_qs, u"operator"_qs}));

        // Search by name and role for everyone; by e-mail only for managers.
        reply = server.api("GET", u"/users?q=analista"_qs, token);
        // The query is lower case and the name is not, so this also shows that case is ignored.
        QCOMPARE(namesOf(reply), QStringList{u"Analista de Demonstração"_qs});
        // The name has "Operador", which does not contain "operator", so the match can only come
        // from the role.
        reply = server.api("GET", u"/users?q=operator"_qs, token);
        QCOMPARE(namesOf(reply), QStringList{u"Operador de Demonstração"_qs});
        // %40 is the encoded @. The text occurs only in an e-mail, so readers who may not see
        // e-mails get an empty list with total 0 and no error that would hint at a match.
        reply = server.api("GET", u"/users?q=gestor%40demo"_qs, token);
        QCOMPARE(reply.body["total"], Json(role == u"manager" ? 1 : 0));
        // The page holds one member but total still counts all three: it is the number of matches,
        // not of rows returned.
        reply = server.api("GET", u"/users?sort=name&direction=asc&limit=1"_qs, token);
        QCOMPARE(namesOf(reply), QStringList{u"Analista de Demonstração"_qs});
        QCOMPARE(reply.body["total"], Json(3));
    }

    void listsOnlyTheCurrentOrganisation_data() { addServerBackendRows(); }
    void listsOnlyTheCurrentOrganisation()
    {
        FETCH_SERVER(m_servers, server);
        // A fresh institution has exactly one member, the person who registered it, and that
        // person is its manager.
        const Institution institution = server.registerInstitution();
        JsonReply reply = server.api("GET", u"/users"_qs, institution.accessToken);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["total"], Json(1));
        const Json member = reply.body["data"][0];
        QCOMPARE(member["user_id"], Json(institution.userId.toStdString()));
        QCOMPARE(member["email"], Json(institution.email.toStdString()));
        QCOMPARE(member["role"], Json("manager"));
        // The demo institution's members are not found, not even by id.
        const QString demo = server.signInAs(u"manager"_qs);
        const std::string demoMemberId = server.api("GET", u"/users"_qs, demo).body["data"][0]["id"].get<std::string>();
        reply = server.api("GET", u"/users?q="_qs + QString::fromStdString(demoMemberId), institution.accessToken);
        QCOMPARE(reply.body["total"], Json(0));
        // This caller is a manager, so e-mails are searched as well. The total of 0 also relies on
        // the registered member's own name and e-mail not containing the word.
        reply = server.api("GET", u"/users?q=demo"_qs, institution.accessToken);
        QCOMPARE(reply.body["total"], Json(0));
    }

    void managersChangeNameRoleAndAccess_data() { addServerBackendRows(); }
    void managersChangeNameRoleAndAccess()
    {
        FETCH_SERVER(m_servers, server);
        const TwoMembers w = twoMembers(server);
        const QString manager = w.home.accessToken;

        // Changes all three fields at once. The spaces around the name check that it is trimmed,
        // and active false has to come back as status "inactive" as well.
        JsonReply reply = put(server, manager, change(w.guestMemberId, u"  Nome Novo  "_qs, u"guarantor"_qs, false));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["id"], Json(w.guestMemberId.toStdString()));
        QCOMPARE(reply.body["name"], Json("Nome Novo"));
        QCOMPARE(reply.body["role"], Json("guarantor"));
        QCOMPARE(reply.body["active"], Json(false));
        QCOMPARE(reply.body["status"], Json("inactive"));
        QCOMPARE(reply.body["email"], Json(w.guest.email.toStdString()));
        // Counted before the next PUT, while exactly one change has been made to this membership.
        QCOMPARE(audits(server, u"user.update"_qs, w.guestMemberId), qint64(1));

        // The guest, choosing this institution, now has no access here.
        Json select = Json::object();
        select["organizationId"] = w.home.organizationId.toStdString();
        QCOMPARE(server.api("POST", u"/organizations/select"_qs, w.guest.accessToken, select,
                            ServerHarness::newUuid()).status,
                 404);
        // Sends only active, to show both that access returns and that the name and role set above
        // survive.
        reply = put(server, manager, change(w.guestMemberId, std::nullopt, std::nullopt, true));
        QCOMPARE(reply.body["status"], Json("active"));
        QCOMPARE(reply.body["name"], Json("Nome Novo"));   // what is not sent stays
        QCOMPARE(reply.body["role"], Json("guarantor"));
        QCOMPARE(server.api("POST", u"/organizations/select"_qs, w.guest.accessToken, select,
                            ServerHarness::newUuid()).status,
                 200);
        // The same token now reports the role in `home`: selecting an institution changes what the
        // session stands for without a new sign-in.
        reply = server.api("GET", u"/me"_qs, w.guest.accessToken);
        QCOMPARE(reply.body["role"], Json("guarantor"));
        // A guarantor may not change members.
        QCOMPARE(put(server, w.guest.accessToken, change(w.guestMemberId, u"Outro"_qs, u"manager"_qs, true)).status,
                 403);

        // A pending invitation is renamed, but access comes only from accepting it.
        const QString pending = invite(server, manager, newEmail());
        // Setting active to false is accepted here but does not turn the status into "inactive":
        // it stays "pending" until the invitation is accepted.
        QCOMPARE(put(server, manager, change(pending, u"Convidada"_qs, u"analyst"_qs, false)).body["status"],
                 Json("pending"));
        reply = put(server, manager, change(pending, std::nullopt, std::nullopt, true));
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), u"O utilizador ainda não aceitou o convite."_qs);
    }

    void refusesBadChanges_data()
    {
        QTest::addColumn<ServerBackend>("backend");
        QTest::addColumn<QByteArray>("body");   // "%1" is the guest's member id
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        for (const auto &[backend, label] : {std::pair{ServerBackend::Sqlite, "sqlite"},
                                             std::pair{ServerBackend::Postgres, "postgresql"}}) {
            // Starts a row with the backend already filled in, so each use adds only body, status
            // and message, in column order. The row is returned by reference because the values
            // must go into the one that QTest keeps. An empty message means the text is not
            // checked.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", label, name) << backend;
            };
            row("no userId") << QByteArray(R"({"name": "Ana Lima"})") << 422 << u"userId must be a UUID"_qs;
            row("userId not a UUID") << QByteArray(R"({"userId": "42", "name": "Ana Lima"})") << 422
                                     << u"userId must be a UUID"_qs;
            // The id is well formed but belongs to nobody, which separates 404 from the 422 given
            // for an id that cannot be read as a UUID.
            row("unknown member") << QByteArray(R"({"userId": "6f1c7a52-8d1e-4c53-9a0b-2f7d1e4b5c60"})") << 404
                                  << QString();
            row("short name") << QByteArray(R"({"userId": "%1", "name": "A"})") << 422
                              << u"Indique o nome (2 a 160 caracteres)."_qs;
            row("unknown role") << QByteArray(R"({"userId": "%1", "role": "chefe"})") << 422
                                << u"Escolha o perfil: gestor, operador, avalista ou fiador."_qs;
            row("active as text") << QByteArray(R"({"userId": "%1", "active": "true"})") << 422
                                  << u"Indique se o acesso fica activo ou desactivado."_qs;
            row("control character") << QByteArray(R"({"userId": "%1", "name": "Ana\u0007Lima"})") << 422
                                     << QString();
            row("not an object") << QByteArray(R"(["%1"])") << 400 << QString();
            // The 90 opening and 90 closing brackets make well-formed JSON, so the refusal is
            // about depth and not syntax. It is a 400, unlike the 422 for a wrong value in a
            // readable body.
            row("deep JSON") << QByteArray(R"({"userId": "%1", "name": )") + QByteArray(90, '[')
                                    + QByteArray(90, ']') + '}'
                             << 400 << QString();
        }
    }
    void refusesBadChanges()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        FETCH_SERVER(m_servers, server);
        const TwoMembers w = twoMembers(server);
        // Sent raw so that bodies which are not objects, or are too deep, arrive exactly as
        // written. Rows without %1 pass through replace unchanged. The path prefix and the headers
        // that the put helper leaves to api must be given here.
        const JsonReply reply = server.requestRaw(
            "PUT", u"/v1/users"_qs, QString::fromUtf8(body).replace(u"%1"_qs, w.guestMemberId).toUtf8(),
            {{"Authorization", "Bearer " + w.home.accessToken.toUtf8()}, {"Content-Type", "application/json"},
             {"Idempotency-Key", ServerHarness::newUuid().toUtf8()}});
        QCOMPARE(reply.status, status);
        if (!message.isEmpty())
            QCOMPARE(reply.message(), message);
        // A refused request must leave nothing behind: neither of the two members has taken the
        // new name or lost access.
        const JsonReply members = server.api("GET", u"/users"_qs, w.home.accessToken);
        for (const Json &member : members.body["data"])
            QVERIFY(textOf(member["name"]) != u"Ana Lima"_qs && member["status"] == Json("active"));
        // Another institution's manager does not find this member.
        QCOMPARE(put(server, w.guest.accessToken, change(w.guestMemberId, u"Ana Lima"_qs, std::nullopt, false)).status,
                 404);
    }

    void theLastActiveManagerStays_data() { addServerBackendRows(); }
    void theLastActiveManagerStays()
    {
        FETCH_SERVER(m_servers, server);
        const TwoMembers w = twoMembers(server);
        const QString self = managerMemberId(server, w.home);
        const QString lastManager = u"A organização tem de manter pelo menos um gestor activo."_qs;
        // Three ways to lose the only active manager: by role, by access, and by both together
        // with a rename. The guest is still an operator here and does not count.
        for (const Json &body : {change(self, std::nullopt, u"operator"_qs, std::nullopt),
                                 change(self, std::nullopt, std::nullopt, false),
                                 change(self, u"Gestor Novo"_qs, u"analyst"_qs, false)}) {
            const JsonReply reply = put(server, w.home.accessToken, body);
            QCOMPARE(reply.status, 422);
            QCOMPARE(reply.message(), lastManager);
        }
        // Renaming the last manager, or confirming what they are, is no demotion.
        QCOMPARE(put(server, w.home.accessToken, change(self, u"Gestor Novo"_qs, u"manager"_qs, true)).status, 200);

        // With a second active manager the first may step down; then the
        // second is the last one and may not.
        QCOMPARE(put(server, w.home.accessToken, change(w.guestMemberId, std::nullopt, u"manager"_qs, true)).status,
                 200);
        QCOMPARE(put(server, w.home.accessToken, change(self, std::nullopt, u"operator"_qs, std::nullopt)).status, 200);
        Json select = Json::object();
        select["organizationId"] = w.home.organizationId.toStdString();
        // The guest must select `home` before acting there, otherwise the next PUT would get 404
        // instead of reaching the last-manager rule.
        QCOMPARE(server.api("POST", u"/organizations/select"_qs, w.guest.accessToken, select,
                            ServerHarness::newUuid()).status,
                 200);
        JsonReply reply = put(server, w.guest.accessToken, change(w.guestMemberId, std::nullopt, std::nullopt, false));
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), lastManager);
        // The first manager's old token is refused as soon as they are an operator: the role is
        // taken as it is now, not as it was at sign-in.
        QCOMPARE(put(server, w.home.accessToken, change(self, std::nullopt, u"manager"_qs, std::nullopt)).status, 403);
        reply = server.api("GET", u"/users"_qs, w.guest.accessToken);
        int activeManagers = 0;
        // The whole && expression is evaluated before +=, so each member adds 1 or 0. The guest
        // adds 1 and the former manager, now an operator, adds 0.
        for (const Json &member : reply.body["data"])
            activeManagers += member["role"] == Json("manager") && member["active"] == Json(true);
        QCOMPARE(activeManagers, 1);
    }

    void managersRemoveMembers_data() { addServerBackendRows(); }
    void managersRemoveMembers()
    {
        FETCH_SERVER(m_servers, server);
        const TwoMembers w = twoMembers(server);
        const QString manager = w.home.accessToken;
        const QString self = managerMemberId(server, w.home);

        // Refusals first: oneself, a manager, another institution's, no UUID.
        JsonReply reply = remove(server, manager, self);
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), u"Não pode remover a sua própria conta."_qs);
        const QString secondManager = invite(server, manager, newEmail());
        // Even an invitation not yet accepted can be given the manager role, and that alone is
        // enough to block its removal below.
        QCOMPARE(put(server, manager, change(secondManager, std::nullopt, u"manager"_qs, std::nullopt)).status, 200);
        reply = remove(server, manager, secondManager);
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), u"Não é possível remover gestores."_qs);
        QCOMPARE(remove(server, w.guest.accessToken, w.guestMemberId).status, 404);
        // An unreadable id in the path is simply not found, whereas PUT answers 422 for one in the
        // body.
        QCOMPARE(remove(server, manager, u"not-a-uuid"_qs).status, 404);
        // The path names a member who could be removed, so the 400 comes from the nested body
        // alone. The membership is still there afterwards.
        QCOMPARE(server.requestRaw("DELETE", u"/v1/users/"_qs + w.guestMemberId,
                                   QByteArray(100, '[') + QByteArray(100, ']'),
                                   {{"Authorization", "Bearer " + manager.toUtf8()},
                                    {"Content-Type", "application/json"},
                                    {"Idempotency-Key", ServerHarness::newUuid().toUtf8()}})
                     .status,
                 400);

        // A pending invitation goes with its account, which belongs nowhere else.
        const QString email = newEmail();
        const QString pending = invite(server, manager, email);
        const QString key = ServerHarness::newUuid();
        reply = remove(server, manager, pending, key);
        QCOMPARE(reply.status, 200);
        // With the same key the second DELETE is a replay marked by the header; with a new key, on
        // the next line, the member is really looked up again and is gone.
        QCOMPARE(remove(server, manager, pending, key).header("idempotent-replayed"), QByteArray("true"));
        QCOMPARE(remove(server, manager, pending).status, 404);
        // Only the stored e-mail is lowered in the query, so the bound one has to be in lower case
        // to match.
        const qint64 accounts = onServerDatabase(server, [&](server::Transaction &tx) {
            return tx.one(u"SELECT COUNT(*) FROM auth_users WHERE lower(email) = ?"_qs, {email})->whole(0);
        });
        QCOMPARE(accounts, qint64(0));
        // Three DELETE requests were sent for this id, but only the first removed anything, so one
        // audit entry is expected.
        QCOMPARE(audits(server, u"user.delete"_qs, pending), qint64(1));

        // An active member with an institution of their own: the membership
        // goes, the account stays, and its sessions end.
        QCOMPARE(server.api("GET", u"/me"_qs, w.guest.accessToken).status, 200);
        // This operator belongs to the demo institution, not to `home`. They still get 403 where
        // the other institution's manager got 404, so the role is checked before the member is
        // looked up.
        const QString operatorToken = server.signInAs(u"operator"_qs);
        QCOMPARE(remove(server, operatorToken, w.guestMemberId).status, 403);
        QCOMPARE(remove(server, manager, w.guestMemberId).status, 200);
        QCOMPARE(server.api("GET", u"/me"_qs, w.guest.accessToken).status, 401);
        // The old token is dead but the password still works, and the new session lists only the
        // guest's own institution.
        const QString again = server.signIn(w.guest.email, w.guest.password);
        QVERIFY(!again.isEmpty());
        reply = server.api("GET", u"/organizations/mine"_qs, again);
        QCOMPARE(reply.body["total"], Json(1));
        QCOMPARE(reply.body["data"][0]["id"], Json(w.guest.organizationId.toStdString()));
        reply = server.api("GET", u"/users"_qs, manager);
        for (const Json &member : reply.body["data"])
            QVERIFY(textOf(member["id"]) != w.guestMemberId);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in a .cpp file. A core
// application is enough, with no GUI.
QTEST_GUILESS_MAIN(UsersTest)
#include "users_test.moc"
