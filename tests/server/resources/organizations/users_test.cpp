#include "support/server_pool.h"

#include <QtTest>

using namespace testing_support;

// GET /users on both databases: every member reads the organisation's
// members, only managers see how to reach them (and only they can search
// by e-mail), and no other organisation's member is ever listed.
class UsersTest : public QObject
{
    Q_OBJECT

private:
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};

    static QStringList keysOf(const Json &object)
    {
        QStringList keys;
        for (auto it = object.begin(); it != object.end(); ++it)
            keys << QString::fromStdString(it.key());
        return keys;
    }

    static QStringList namesOf(const JsonReply &reply)
    {
        QStringList names;
        for (const Json &member : reply.body["data"])
            names << QString::fromStdString(member["name"].get<std::string>());
        return names;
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
        roles.sort();
        QCOMPARE(roles, (QStringList{u"analyst"_qs, u"manager"_qs, u"operator"_qs}));

        // Search by name and role for everyone; by e-mail only for managers.
        reply = server.api("GET", u"/users?q=analista"_qs, token);
        QCOMPARE(namesOf(reply), QStringList{u"Analista de Demonstração"_qs});
        reply = server.api("GET", u"/users?q=operator"_qs, token);
        QCOMPARE(namesOf(reply), QStringList{u"Operador de Demonstração"_qs});
        reply = server.api("GET", u"/users?q=gestor%40demo"_qs, token);
        QCOMPARE(reply.body["total"], Json(role == u"manager" ? 1 : 0));
        reply = server.api("GET", u"/users?sort=name&direction=asc&limit=1"_qs, token);
        QCOMPARE(namesOf(reply), QStringList{u"Analista de Demonstração"_qs});
        QCOMPARE(reply.body["total"], Json(3));
    }

    void listsOnlyTheCurrentOrganisation_data() { addServerBackendRows(); }
    void listsOnlyTheCurrentOrganisation()
    {
        FETCH_SERVER(m_servers, server);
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
        reply = server.api("GET", u"/users?q=demo"_qs, institution.accessToken);
        QCOMPARE(reply.body["total"], Json(0));
    }
};

QTEST_GUILESS_MAIN(UsersTest)
#include "users_test.moc"
