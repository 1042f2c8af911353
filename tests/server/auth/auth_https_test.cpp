/*
 * Sends sign-in, refresh, recovery, password and logout requests as a client does, and compares
 * statuses, error codes and in places whole bodies. A token from registration, a sign-in or a
 * link's redirect goes through keyed into later requests, at "/auth/v1/user" or at "/me", so that
 * a session is judged by the sign-in routes and by the rest of the backend. Since reusing a spent
 * refresh token kills its session, the order of the refresh calls matters throughout.
 */
#include "support/server_pool.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QUrlQuery>

using testing_support::JsonReply;
using testing_support::ServerHarness;

// The "/auth/v1" routes of the real server binary over HTTPS, on SQLite and
// on PostgreSQL: what a client of the hosted service's protocol sees.
class AuthHttpsTest : public QObject
{
    Q_OBJECT

private:
    testing_support::ServerPool m_servers;

    // Without a bearer the Authorization header is left out altogether, rather than sent as
    // "Bearer " with nothing behind it.
    static QList<std::pair<QByteArray, QByteArray>> keyed(const ServerHarness &server, const QByteArray &bearer = {})
    {
        QList<std::pair<QByteArray, QByteArray>> headers{{"apikey", server.publishableKey()}};
        if (!bearer.isEmpty())
            headers.append({"Authorization", "Bearer " + bearer});
        return headers;
    }
    // The whole reply is returned, refusals included, because many callers expect a 400.
    static JsonReply refresh(ServerHarness &server, const std::string &refreshToken)
    {
        // A braced pair whose first half is a string becomes a key and its value, so this is an
        // object with one field and not an array.
        return server.request("POST", u"/auth/v1/token?grant_type=refresh_token"_qs, Json{{"refresh_token", refreshToken}},
                              keyed(server));
    }
    // Asks the sign-in routes who the token belongs to. A 200 means that the session is alive
    // there; the tests ask "/me" separately.
    static JsonReply currentUser(ServerHarness &server, const std::string &accessToken)
    {
        return server.request("GET", u"/auth/v1/user"_qs, std::nullopt, keyed(server, QByteArray::fromStdString(accessToken)));
    }
    // A body that is not an object, or lacks the field, gives an empty string, so the comparison
    // in the test fails where value would have thrown.
    static std::string errorCode(const JsonReply &reply)
    {
        return reply.body.is_object() ? reply.body.value("error_code", std::string()) : std::string();
    }
    // A manager of a new institution: each test that changes an account has one of its own.
    static testing_support::Institution freshManager(ServerHarness &server)
    {
        return server.registerInstitution(u"Instituição "_qs + ServerHarness::newUuid().left(8));
    }

private slots:
    void demoManagerSignsInAndTheBackendAcceptsTheToken_data() { testing_support::addServerBackendRows(); }
    void demoManagerSignsInAndTheBackendAcceptsTheToken()
    {
        FETCH_SERVER(m_servers, server);
        const testing_support::DemoCredentials manager = server.demoUser(u"manager"_qs);
        const JsonReply reply = server.signInReply(u"  "_qs + manager.email.toUpper() + u" "_qs, manager.password);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.header("content-type"), QByteArray("application/json; charset=utf-8"));
        QCOMPARE(reply.body.at("token_type").get<std::string>(), "bearer");
        // The lifetime is in seconds, so an access token lasts one hour.
        QCOMPARE(reply.body.at("expires_in").get<int>(), 3600);
        QCOMPARE(reply.body.at("user").at("email").get<std::string>(), manager.email.toLower().toStdString());
        const QString accessToken = QString::fromStdString(reply.body.at("access_token").get<std::string>());
        QCOMPARE(server.api("GET", u"/me"_qs, accessToken).status, 200);
        QCOMPARE(currentUser(server, accessToken.toStdString()).status, 200);
    }

    void wrongPasswordIsInvalidCredentials_data() { testing_support::addServerBackendRows(); }
    void wrongPasswordIsInvalidCredentials()
    {
        FETCH_SERVER(m_servers, server);
        // One wrong guess stays below the five that lock an account, so the shared demo manager
        // can be used here.
        const JsonReply reply = server.signInReply(server.demoUser(u"manager"_qs).email, u"nao-e-esta"_qs);
        QCOMPARE(reply.status, 400);
        // Both sides are parsed JSON, so the order of the fields does not matter, but an extra or
        // missing field fails the test.
        QCOMPARE(reply.body, Json::parse(R"({"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"})"));
    }

    void fiveFailuresLockTheAccount_data() { testing_support::addServerBackendRows(); }
    void fiveFailuresLockTheAccount()
    {
        FETCH_SERVER(m_servers, server);
        const testing_support::Institution institution = freshManager(server);
        // Without a registered account the five refusals below would say nothing about locking
        // one.
        QVERIFY(!institution.userId.isEmpty());
        // The guesses run from "palpite-errado-0" to "palpite-errado-4", and each must still get
        // 400. The lock may therefore not begin before the fifth failure has been answered.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(server.signInReply(institution.email, u"palpite-errado-%1"_qs.arg(i)).status, 400);
        // The sixth attempt has the right password and is refused all the same, so a caller cannot
        // learn from the answer that a guess was right.
        const JsonReply locked = server.signInReply(institution.email, institution.password);
        QCOMPARE(locked.status, 429);
        QCOMPARE(errorCode(locked), std::string("over_request_rate_limit"));
    }

    void refreshRotatesAndReuseRevokesTheFamily_data() { testing_support::addServerBackendRows(); }
    // A refresh token is good for one use. The first refresh trades the registration's token for a
    // new one; presenting the old one again means that two parties hold it, and the server cannot
    // tell which is the rightful one. It ends the session for both.
    void refreshRotatesAndReuseRevokesTheFamily()
    {
        FETCH_SERVER(m_servers, server);
        const testing_support::Institution institution = freshManager(server);
        // The registration's session is adopted through a refresh, as the client does.
        const JsonReply adopted = refresh(server, institution.refreshToken.toStdString());
        QCOMPARE(adopted.status, 200);
        const std::string rotated = adopted.body.at("refresh_token").get<std::string>();
        QVERIFY(rotated != institution.refreshToken.toStdString());

        const JsonReply reused = refresh(server, institution.refreshToken.toStdString());
        QCOMPARE(reused.status, 400);
        QCOMPARE(errorCode(reused), std::string("invalid_grant"));
        // This token was never used, yet it is refused, because it descends from the one that was
        // used twice.
        QCOMPARE(refresh(server, rotated).status, 400);
        const QString newest = QString::fromStdString(adopted.body.at("access_token").get<std::string>());
        // The access token from the successful refresh dies as well, long before its hour is over.
        QCOMPARE(server.api("GET", u"/me"_qs, newest).status, 401);
    }

    void recoveryLinkRedeemsOnce_data() { testing_support::addServerBackendRows(); }
    void recoveryLinkRedeemsOnce()
    {
        FETCH_SERVER(m_servers, server);
        const testing_support::Institution institution = freshManager(server);
        const JsonReply recovered = server.request("POST", u"/auth/v1/recover"_qs,
                                                   Json{{"email", institution.email.toStdString()}}, keyed(server));
        QCOMPARE(recovered.status, 200);
        QCOMPARE(recovered.body, Json::object());
        // A second request within the minute is answered with a notice to wait. The outbox below
        // shows that it sent no further mail.
        QCOMPARE(server.request("POST", u"/auth/v1/recover"_qs, Json{{"email", institution.email.toStdString()}},
                                keyed(server))
                     .body.value("msg", std::string()),
                 "Aguarde um minuto antes de pedir outro email.");

        const Json outbox = server.outbox(institution.email);
        QVERIFY(outbox.is_array());
        QCOMPARE(outbox.size(), std::size_t(1));
        QCOMPARE(outbox[0].at("kind").get<std::string>(), "recovery");
        const QUrl link(QString::fromStdString(outbox[0].at("link").get<std::string>()));
        QCOMPARE(link.path(), QStringLiteral("/auth/v1/verify"));
        // The link has to lead back to the server under test, so its port must match the one this
        // server listens on.
        QCOMPARE(link.port(), server.rootUrl().port());

        // Opened as the user's system opens it: no key, redirects not followed.
        const QString target = link.path(QUrl::FullyEncoded) + u'?' + link.query(QUrl::FullyEncoded);
        const JsonReply first = server.request("GET", target);
        QCOMPARE(first.status, 303);
        // The fragment is split into fields while still encoded, and the token is decoded
        // afterwards. Decoding first could turn part of a value into "&" or "=" and split it in
        // the wrong place.
        const QUrlQuery fragment(QUrl(QString::fromLatin1(first.header("location"))).fragment(QUrl::FullyEncoded));
        QCOMPARE(fragment.queryItemValue(u"type"_qs), QStringLiteral("recovery"));
        const std::string accessToken = fragment.queryItemValue(u"access_token"_qs, QUrl::FullyDecoded).toStdString();
        QCOMPARE(currentUser(server, accessToken).status, 200);

        // The used link still redirects with 303, so the user lands in the application, which
        // reads the error from the fragment.
        const JsonReply second = server.request("GET", target);
        QCOMPARE(second.status, 303);
        const QUrlQuery refused(QUrl(QString::fromLatin1(second.header("location"))).fragment(QUrl::FullyEncoded));
        QCOMPARE(refused.queryItemValue(u"error"_qs), QStringLiteral("access_denied"));
        QVERIFY(!refused.hasQueryItem(u"access_token"_qs));
    }

    void racingRefreshesWithOneTokenLetOneThrough_data() { testing_support::addServerBackendRows(); }
    // Checking a refresh token and marking it spent have to be one step. If two requests could
    // pass the check before either marked it, one token would give two sessions.
    void racingRefreshesWithOneTokenLetOneThrough()
    {
        FETCH_SERVER(m_servers, server);
        const testing_support::Institution institution = freshManager(server);
        QNetworkAccessManager network;
        QList<QNetworkReply *> replies;
        // A manager opens up to six connections to a host at a time over HTTP/1.1, so six requests
        // can be under way together without one waiting for another.
        for (int i = 0; i < 6; ++i) {
            QNetworkRequest request(QUrl(server.authUrl().toString() + u"/token?grant_type=refresh_token"_qs));
            request.setSslConfiguration(server.sslConfiguration());
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
            request.setRawHeader("apikey", server.publishableKey());
            replies.append(network.post(request, QByteArray::fromStdString(
                                                     Json{{"refresh_token", institution.refreshToken.toStdString()}}.dump())));
        }
        QEventLoop loop;
        int pending = int(replies.size());
        // Connecting after the posts loses no signal: the replies make progress once the event
        // loop runs, and that starts below.
        for (QNetworkReply *reply : replies)
            connect(reply, &QNetworkReply::finished, &loop, [&] { if (--pending == 0) loop.quit(); });
        if (pending > 0)
            loop.exec();

        int granted = 0;
        std::string grantedRefreshToken;
        for (QNetworkReply *reply : replies) {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // The last argument turns exceptions off, so a body that is not JSON gives a discarded
            // value here.
            const Json body = Json::parse(reply->readAll().toStdString(), nullptr, false);
            if (status == 200) {
                ++granted;
                grantedRefreshToken = body.at("refresh_token").get<std::string>();
            } else {
                // The status is compared before the body is read. A failed connection has status 0
                // and no JSON, and value would throw on that.
                QCOMPARE(status, 400);
                QCOMPARE(body.value("error_code", std::string()), std::string("invalid_grant"));
            }
            reply->deleteLater();
        }
        // One request is granted and five are refused. None granted would be wrong too, since the
        // token was good when the race began.
        QCOMPARE(granted, 1);
        // The others were reuses of a spent token: the family is revoked.
        QCOMPARE(refresh(server, grantedRefreshToken).status, 400);
    }

    void shortPasswordIsRefused_data() { testing_support::addServerBackendRows(); }
    void shortPasswordIsRefused()
    {
        FETCH_SERVER(m_servers, server);
        const testing_support::Institution institution = freshManager(server);
        // The password is nine characters long with its spaces and seven without them, so this
        // shows that the length is measured after trimming.
        const JsonReply reply = server.request("PUT", u"/auth/v1/user"_qs, Json{{"password", " 1234567 "}},
                                               keyed(server, institution.accessToken.toLatin1()));
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.body, Json::parse(R"({"code":422,"error_code":"weak_password","msg":"A palavra-passe deve ter pelo menos 8 caracteres."})"));
        // The refused change must leave the old password in force.
        QCOMPARE(server.signInReply(institution.email, institution.password).status, 200);

        // The space inside this password is kept, and the session that was refused above can still
        // make the change.
        const JsonReply changed = server.request("PUT", u"/auth/v1/user"_qs, Json{{"password", "outra palavra-passe"}},
                                                 keyed(server, institution.accessToken.toLatin1()));
        QCOMPARE(changed.status, 200);
        QCOMPARE(server.signInReply(institution.email, u"outra palavra-passe"_qs).status, 200);
    }

    void logoutRevokesTheSession_data() { testing_support::addServerBackendRows(); }
    void logoutRevokesTheSession()
    {
        FETCH_SERVER(m_servers, server);
        const testing_support::Institution institution = freshManager(server);
        const JsonReply out = server.request("POST", u"/auth/v1/logout?scope=local"_qs, std::nullopt,
                                             keyed(server, institution.accessToken.toLatin1()));
        QCOMPARE(out.status, 204);
        // The sign-in routes, the backend and the refresh token are tried in turn, because a
        // session left open in any of them would outlast the logout.
        QCOMPARE(currentUser(server, institution.accessToken.toStdString()).status, 401);
        QCOMPARE(server.api("GET", u"/me"_qs, institution.accessToken).status, 401);
        QCOMPARE(refresh(server, institution.refreshToken.toStdString()).status, 400);
    }

    void missingApiKeyIsRefused_data() { testing_support::addServerBackendRows(); }
    void missingApiKeyIsRefused()
    {
        FETCH_SERVER(m_servers, server);
        const testing_support::DemoCredentials manager = server.demoUser(u"manager"_qs);
        // The address and password are right, so the missing key is the one thing left to refuse.
        const JsonReply reply = server.request(
            "POST", u"/auth/v1/token?grant_type=password"_qs,
            Json{{"email", manager.email.toStdString()}, {"password", manager.password.toStdString()}});
        QCOMPARE(reply.status, 401);
        QCOMPARE(reply.body, Json::parse(R"({"code":401,"error_code":"no_api_key","msg":"Invalid API key"})"));
        // A refused request gets an id as well, so it can still be told apart from others.
        QVERIFY(!reply.header("x-request-id").isEmpty());
    }
};

QTEST_GUILESS_MAIN(AuthHttpsTest)
#include "auth_https_test.moc"
