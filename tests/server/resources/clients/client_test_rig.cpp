/*
 * Builds request bodies, sends them through a ServerHarness and reads the answers back, so that a
 * test states just what it is about. The four verb helpers end in ServerHarness::api with a new
 * UUID, while memberToken combines post with raw requests to turn an invitation into a signed-in
 * member. The insert helpers go through executeOnDatabase, which, like queryDatabase, runs its SQL
 * on the transaction handed out by onServerDatabase. No state is kept here: server, token and ids
 * come in with each call.
 */
#include "client_test_rig.h"

#include "support/server_database.h"

#include <QUrl>
#include <QUrlQuery>

namespace client_tests {

// The phone is in local form with blanks; the server answers it as +258841234567. No version is
// set, so an edit has to add its own.
Json clientBody(const char *name, const char *document)
{
    Json body = Json::object();
    body["clientType"] = "individual";
    body["name"] = name;
    body["email"] = "cliente@exemplo.co.mz";
    body["phone"] = "84 123 4567";
    body["document"] = document;
    body["documentIssuedAt"] = "2020-05-04";
    body["documentIssuedPlace"] = "Maputo";
    body["activity"] = "Comércio";
    body["location"] = "Bairro Central";
    body["birthDate"] = "1985-11-30";
    body["maritalStatus"] = "Casado";
    body["gender"] = "female";
    body["address"] = "Av. 24 de Julho, 100";
    body["monthlyIncomeCents"] = 2500000;
    body["monthlyExpensesCents"] = 900000;
    body["dependents"] = 3;
    return body;
}

Json referenceBody(const QString &clientId, const char *name)
{
    Json body = Json::object();
    body["clientId"] = clientId.toStdString();
    body["name"] = name;
    body["document"] = "110100555666A";
    body["phone"] = "+258 82 555 6677";
    body["gender"] = "male";
    body["birthDate"] = "1979-03-12";
    body["relationship"] = "Irmão";
    return body;
}

// Anything but a JSON string, null included, gives an empty QString instead of throwing.
QString textOf(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// A row whose name is not text still adds an entry, "", so positions in the list match the rows.
QStringList namesOf(const JsonReply &reply)
{
    QStringList list;
    if (reply.body.is_object() && reply.body["data"].is_array()) {
        for (const Json &row : reply.body["data"])
            list << textOf(row["name"]);
    }
    return list;
}

// A refusal has no id: value() then falls back to null, which textOf turns into "".
QString idOf(const JsonReply &reply)
{
    return reply.body.is_object() ? textOf(reply.body.value("id", Json())) : QString();
}

// The new UUID makes two posts of the same body two separate requests, which the duplicate tests
// rely on.
JsonReply post(ServerHarness &server, const QString &path, const QString &token, const Json &body)
{
    return server.api("POST", path, token, body, ServerHarness::newUuid());
}

JsonReply put(ServerHarness &server, const QString &path, const QString &token, const Json &body)
{
    return server.api("PUT", path, token, body, ServerHarness::newUuid());
}

JsonReply patch(ServerHarness &server, const QString &path, const QString &token, const Json &body)
{
    return server.api("PATCH", path, token, body, ServerHarness::newUuid());
}

JsonReply remove(ServerHarness &server, const QString &path, const QString &token)
{
    return server.api("DELETE", path, token, Json::object(), ServerHarness::newUuid());
}

// The invited address carries eight characters of a new UUID, so repeated calls for one role on
// the same server do not collide.
QString memberToken(ServerHarness &server, const QString &managerToken, const QString &role)
{
    const QString email = role + u'.' + ServerHarness::newUuid().left(8) + QStringLiteral("@exemplo.co.mz");
    Json invitation = Json::object();
    invitation["name"] = "Membro de Teste";
    invitation["email"] = email.toStdString();
    invitation["phone"] = "+258 84 765 4321";
    invitation["role"] = role.toStdString();
    JsonReply reply = post(server, QStringLiteral("/organizations/members/invite"), managerToken, invitation);
    if (reply.status != 201)
        return {};
    const JsonReply redirect = server.request("GET", textOf(reply.body["invitationUrl"]));
    // The token travels after the '#' of the redirect's location, not in its query, so the
    // fragment is what gets parsed as key=value pairs.
    const QUrlQuery fragment(QUrl(QString::fromUtf8(redirect.header("location"))).fragment());
    const QString accessToken = fragment.queryItemValue(QStringLiteral("access_token"));
    if (accessToken.isEmpty())
        return {};
    Json password = Json::object();
    password["password"] = "palavra-de-teste-1";
    // The token from the invitation authorises setting the password, which the sign-in at the end
    // depends on.
    server.request("PUT", QStringLiteral("/auth/v1/user"), password,
                   {{"apikey", server.publishableKey()}, {"Authorization", "Bearer " + accessToken.toLatin1()}});
    Json activation = Json::object();
    activation["accessToken"] = accessToken.toStdString();
    if (server.request("POST", QStringLiteral("/v1/organizations/members/activate"), activation).status != 200)
        return {};
    return server.signIn(email, QStringLiteral("palavra-de-teste-1"));
}

// True says only that onServerDatabase returned normally; it lets a test wrap the call in QVERIFY.
bool executeOnDatabase(ServerHarness &server, const QString &sql, const std::vector<QVariant> &params)
{
    testing_support::onServerDatabase(server, [&](server::Transaction &tx) { tx.exec(sql, params); });
    return true;
}

// The rows are copied into strings inside the transaction, so the result does not depend on it
// afterwards.
QList<QStringList> queryDatabase(ServerHarness &server, const QString &sql, const std::vector<QVariant> &params)
{
    return testing_support::onServerDatabase(server, [&](server::Transaction &tx) {
        QList<QStringList> rows;
        for (const server::SqlRow &row : tx.all(sql, params)) {
            QStringList texts;
            for (int i = 0; i < row.count(); ++i)
                texts << row.text(i);
            rows << texts;
        }
        return rows;
    });
}

// The value is stored as JSON text, so Json("abc") lands in the column with its quotes.
bool insertSetting(ServerHarness &server, const QString &organizationId, const QString &key, const Json &value)
{
    return executeOnDatabase(server,
                             QStringLiteral("INSERT INTO organization_settings (organization_id, key, value_json, "
                                            "updated_at) VALUES (?, ?, ?, ?)"),
                             {organizationId, key, QString::fromStdString(value.dump()),
                              QStringLiteral("2026-01-01T08:00:00.000Z")});
}

// No expiry is written as NULL. The caller picks createdAt because the order of the overrides
// decides which one counts.
bool insertRiskOverride(ServerHarness &server, const QString &organizationId, const QString &clientId,
                        const QString &decision, const std::optional<QString> &expiresAt, const QString &createdAt)
{
    return executeOnDatabase(
        server,
        QStringLiteral("INSERT INTO risk_overrides (id, organization_id, client_id, decision, reason, expires_at, "
                       "created_by, created_by_name, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {ServerHarness::newUuid(), organizationId, clientId, decision, QStringLiteral("Decisão do comité"),
         expiresAt ? QVariant(*expiresAt) : QVariant(), QVariant(), QStringLiteral("Teste"), createdAt});
}

} // namespace client_tests
