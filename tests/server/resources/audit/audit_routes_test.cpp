/*
 * Checks what the audit read returns, and to whom, by making real writes and reading back the
 * entries they leave. Settings saves with distinct reasons serve as markers: the reason comes back
 * in an entry's details, so a list of reasons shows which entries a read returned and in what
 * order. The tests run on both backends and register institutions of their own, which keeps the
 * expected totals exact. Access is checked by role, first with the default scopes and then with a
 * scope row put straight into the database.
 */
#include "../clients/client_test_rig.h"
#include "support/server_pool.h"

#include <QRegularExpression>
#include <QtTest>

using namespace testing_support;
using namespace client_tests;

namespace {

// Makes one audit entry with a known reason. The new idempotency key on each call makes it a fresh
// write, not a replay of an earlier save.
JsonReply saveTheme(ServerHarness &server, const QString &token, const char *theme, const char *reason)
{
    Json body = Json::object();
    body["settings"] = Json::array({Json::object({{"key", "theme"}, {"value", theme}})});
    body["reason"] = reason;
    return server.api("POST", QStringLiteral("/organization-settings/batch"), token, body, ServerHarness::newUuid());
}

// The reason a settings save gave, else the entry's action.
QString reasonOf(const Json &entry)
{
    // A missing reason becomes null here, and null is no string, so the registration's entry falls
    // back to its action, "organization.bootstrap". `at` throws when "details" or "action" is
    // absent, which fails the test.
    const Json reason = entry.at("details").value("reason", Json());
    return reason.is_string() ? QString::fromStdString(reason.get<std::string>())
                              : QString::fromStdString(entry.at("action").get<std::string>());
}

// Keeps the order of the reply, so comparing the result with a list checks sorting and paging as
// well as content.
QStringList reasonsOf(const JsonReply &reply)
{
    QStringList reasons;
    for (const Json &entry : reply.body["data"])
        reasons << reasonOf(entry);
    return reasons;
}

} // namespace

// The audit trail's read over HTTPS on both databases: newest first, paging,
// search by action, actor and entry number, and who may read it.
class AuditRoutesTest : public QObject
{
    Q_OBJECT

private:
    // The registration limit is set high because the tests register new institutions on the same
    // server.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};

private slots:
    void newestFirstWithPagingAndSearch_data() { addServerBackendRows(); }
    void newestFirstWithPagingAndSearch()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const QString token = institution.accessToken;
        // The order of the saves matters: "Terceira" is the last write, so it must be the first
        // entry read.
        for (const auto &[theme, reason] : std::vector<std::pair<const char *, const char *>>{
                 {"Claro", "Primeira"}, {"Escuro", "Segunda"}, {"Sistema", "Terceira"}})
            QCOMPARE(saveTheme(server, token, theme, reason).status, 200);

        JsonReply reply = server.api("GET", QStringLiteral("/audit?limit=100&offset=0"), token);
        QCOMPARE(reply.status, 200);
        // The registration's own entry, then the three saves.
        QCOMPARE(reply.body["total"], Json(4));
        QCOMPARE(reasonsOf(reply), (QStringList{QStringLiteral("Terceira"), QStringLiteral("Segunda"),
                                                QStringLiteral("Primeira"), QStringLiteral("organization.bootstrap")}));
        // A copy, since `reply` is overwritten by the reads further down while the id taken from
        // this entry is still needed.
        const Json newest = reply.body["data"][0];
        QVERIFY(newest["id"].is_number_integer());
        QCOMPARE(newest["actor_id"], Json(institution.userId.toStdString()));
        QCOMPARE(newest["actor_name"], Json("Gestora de Teste"));
        // A settings save is recorded against the organization itself, so the entity is the
        // institution's own id.
        QCOMPARE(newest["entity_id"], Json(institution.organizationId.toStdString()));
        QVERIFY(newest["details"].is_object());
        // The time must be UTC with exactly three decimals, as in 2026-01-01T08:00:00.000Z,
        // whichever database stored it.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"))
                    .match(QString::fromStdString(newest["created_at"].get<std::string>()))
                    .hasMatch());

        // One query with the page it must return and the total it must report. The two differ when
        // a page is cut: limit=2&offset=4 returns no entry, yet the total stays 4.
        struct Read
        {
            QString query;
            QStringList reasons;
            int total;
        };
        const QString newestId = QString::number(newest["id"].get<qint64>());
        // A number finds its own entry and any entry whose action, actor or
        // code holds those digits (a code such as "...-2026-..." may).
        QStringList foundByNumber;
        // Works out the expected hits from the full list read above, which is newest first like
        // the search results, so the two lists can be compared directly. The id must be equal,
        // while the texts need only contain the digits.
        for (const Json &entry : reply.body["data"]) {
            bool matches = QString::number(entry.at("id").get<qint64>()) == newestId;
            for (const char *key : {"action", "actor_name", "entity_code"}) {
                // The actor's name or the code may be missing or null; the string check below
                // skips both cases.
                const Json text = entry.value(key, Json());
                if (text.is_string() && QString::fromStdString(text.get<std::string>()).contains(newestId))
                    matches = true;
            }
            if (matches)
                foundByNumber << reasonOf(entry);
        }
        QVERIFY(foundByNumber.contains(QStringLiteral("Terceira")));
        // The action and name searches use another case than the stored text, so they also show
        // that case is ignored. "ORGANIZATION-SETTINGS" matches the three saves but not
        // "organization.bootstrap", hence a total of 3 with one entry on the page. A "%" or "_"
        // read as a wildcard would match all 4 entries instead of none.
        const std::vector<Read> reads{
            {QStringLiteral("limit=2&offset=1"), {QStringLiteral("Segunda"), QStringLiteral("Primeira")}, 4},
            {QStringLiteral("limit=2&offset=4"), {}, 4},
            {QStringLiteral("sort=created_at&direction=asc&limit=1"), {QStringLiteral("organization.bootstrap")}, 4},
            {QStringLiteral("q=ORGANIZATION-SETTINGS&limit=1"), {QStringLiteral("Terceira")}, 3},
            {QStringLiteral("q=gestora+de+teste"), {QStringLiteral("Terceira"), QStringLiteral("Segunda"),
                                                    QStringLiteral("Primeira"), QStringLiteral("organization.bootstrap")},
             4},
            {QStringLiteral("q=") + newestId, foundByNumber, int(foundByNumber.size())},
            // Wildcards are plain characters in a search.
            {QStringLiteral("q=%25"), {}, 0},
            {QStringLiteral("q=_"), {}, 0},
            {QStringLiteral("q=x'%20OR%201=1%20--"), {}, 0},
        };
        for (const Read &read : reads) {
            reply = server.api("GET", QStringLiteral("/audit?") + read.query, token);
            QCOMPARE(reply.status, 200);
            QCOMPARE(reasonsOf(reply), read.reasons);
            QCOMPARE(reply.body["total"], Json(read.total));
        }
        // Entries are never changed or deleted through the REST interface.
        QCOMPARE(server.api("DELETE", QStringLiteral("/audit"), token, Json::object(), ServerHarness::newUuid()).status,
                 404);
        QCOMPARE(server.api("POST", QStringLiteral("/audit"), token, Json::object(), ServerHarness::newUuid()).status,
                 404);
    }

    void whoMayRead_data() { addServerBackendRows(); }
    void whoMayRead()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const Institution other = server.registerInstitution(QStringLiteral("Outra Instituição"));
        // Gives the other institution an entry that could leak; without it the search for "Da
        // outra" below would find nothing in any case.
        QCOMPARE(saveTheme(server, other.accessToken, "Escuro", "Da outra").status, 200);
        for (const QString &role : {QStringLiteral("operator"), QStringLiteral("analyst"), QStringLiteral("guarantor")}) {
            const QString token = memberToken(server, institution.accessToken, role);
            QVERIFY2(!token.isEmpty(), qPrintable(role));
            const JsonReply reply = server.api("GET", QStringLiteral("/audit"), token);
            QCOMPARE(reply.status, 403);
            QCOMPARE(reply.message(), QStringLiteral("Não possui permissão para esta operação."));
        }
        // A role scope that grants the audit route lets the role read it.
        QVERIFY(executeOnDatabase(server,
                                  QStringLiteral("INSERT INTO role_scopes (organization_id, role, routes, updated_at) "
                                                 "VALUES (?, 'analyst', '[\"dashboard\", \"audit\"]', ?)"),
                                  {institution.organizationId, QStringLiteral("2026-01-01T08:00:00.000Z")}));
        // This token is taken after the scope row is stored, so the session starts under the new
        // scope.
        const QString analyst = memberToken(server, institution.accessToken, QStringLiteral("analyst"));
        JsonReply reply = server.api("GET", QStringLiteral("/audit?q=Da+outra"), analyst);
        QCOMPARE(reply.status, 200);
        // Another institution's entries stay out of sight.
        QCOMPARE(reply.body["total"], Json(0));
        // Both institutions have a bootstrap entry, so a total of 2 would mean a leak. The 1 also
        // shows that this analyst does read entries, so the 0 above is not an empty answer for
        // want of access.
        reply = server.api("GET", QStringLiteral("/audit?q=organization.bootstrap"), analyst);
        QCOMPARE(reply.body["total"], Json(1));
    }
};

QTEST_MAIN(AuditRoutesTest)
#include "audit_routes_test.moc"
