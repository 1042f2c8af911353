/*
 * Plays an invited person, an inviting institution and someone guessing passwords against a
 * running server, once for each backend row. Each test registers institutions of its own, because
 * the pool of servers is shared by the tests and a lock-out or revoked session must not spill
 * over. Tokens come from sign-in replies or from the fragment a link redirects to, and go back in
 * through setPassword, refresh and activate. The status of a later request with the same token
 * then shows whether that session survived. The order of requests inside a test is part of what it
 * proves.
 */
#include "support/server_pool.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

using namespace testing_support;

// Ways into somebody else's account, tried over HTTPS on both backends: an
// invitation of an address that already has an account, guesses sent in
// parallel against the lock-out, sessions that outlive a password change,
// and revocations that a cache could hide for a while.
class AccountSafetyTest : public QObject
{
    Q_OBJECT

private:
    // The tests register eight institutions for each backend, so the hourly limit on registrations
    // is set far above that.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};

    // A field that is null or not a string gives an empty QString instead of an exception from
    // get, so a wrong reply shows up as a failed check in the test.
    static QString text(const Json &value)
    {
        return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
    }

    static QString newEmail(const char *prefix)
    {
        return QLatin1String(prefix) + u'.' + ServerHarness::newUuid().left(8) + QStringLiteral("@exemplo.co.mz");
    }

    // Everything but the address is fixed, so two invitations of one address have the same body
    // and differ in who sends them and in the UUID passed to server.api.
    static Json invitation(const QString &email)
    {
        Json body = Json::object();
        body["name"] = "Convidada de Teste";
        body["email"] = email.toStdString();
        body["phone"] = "+258 84 765 4321";
        body["role"] = "operator";
        return body;
    }

    // The fragment of the address a link redirects to.
    static QUrlQuery fragmentOfLink(ServerHarness &server, const QString &link)
    {
        // Opening the link redeems it, and a link redeems once, so callers keep the result rather
        // than call this again with the same link.
        const JsonReply redirect = server.request("GET", link);
        // Without a redirect the query is empty and queryItemValue gives an empty string, which
        // the callers catch by checking the token.
        if (redirect.status != 303)
            return {};
        // The session stands after the "#", a part that browsers do not send to servers, so it can
        // be read here from the Location header alone.
        return QUrlQuery(QUrl(QString::fromUtf8(redirect.header("location"))).fragment());
    }

    // The bearer token alone says whose password changes: neither the old password nor a user id
    // is sent. A session opened by a link can therefore set a password just as one from an
    // ordinary sign-in can.
    static JsonReply setPassword(ServerHarness &server, const QString &accessToken, const QString &password)
    {
        Json body = Json::object();
        body["password"] = password.toStdString();
        return server.request("PUT", QStringLiteral("/auth/v1/user"), body,
                              {{"apikey", server.publishableKey()},
                               {"Authorization", "Bearer " + accessToken.toLatin1()}});
    }

    // No bearer token goes along, so the answer depends on the refresh token and still tells
    // something when the access token is already refused.
    static JsonReply refresh(ServerHarness &server, const QString &refreshToken)
    {
        Json body = Json::object();
        body["refresh_token"] = refreshToken.toStdString();
        return server.request("POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"), body,
                              {{"apikey", server.publishableKey()}});
    }

    // The token travels in the body, with neither a key nor an Authorization header. The tests
    // call it with tokens from a sign-in as well as from an invitation link.
    static JsonReply activate(ServerHarness &server, const QString &accessToken)
    {
        Json body = Json::object();
        body["accessToken"] = accessToken.toStdString();
        return server.request("POST", QStringLiteral("/v1/organizations/members/activate"), body);
    }

    // `count` password sign-ins sent at once, each on a connection of its
    // own; the statuses of their answers.
    static std::vector<int> signInBurst(ServerHarness &server, const QString &email, const QString &password, int count)
    {
        Json body = Json::object();
        body["email"] = email.toStdString();
        body["password"] = password.toStdString();
        const QByteArray payload = QByteArray::fromStdString(body.dump());
        // One QNetworkAccessManager opens a limited number of connections to a host, or shares a
        // single one under HTTP/2, and would hold back part of the burst. The vector also keeps
        // the managers alive until the statuses are read, since a manager owns its replies.
        std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
        std::vector<QNetworkReply *> replies;
        QEventLoop loop;
        int pending = count;
        for (int i = 0; i < count; ++i) {
            managers.push_back(std::make_unique<QNetworkAccessManager>());
            QNetworkRequest request(QUrl(server.authUrl().toString() + QStringLiteral("/token?grant_type=password")));
            request.setSslConfiguration(server.sslConfiguration());
            request.setRawHeader("apikey", server.publishableKey());
            request.setRawHeader("Content-Type", "application/json");
            // A request that gets no answer finishes with an error after a minute, so the loop
            // below still ends. Its status attribute is then missing and reads as 0.
            request.setTransferTimeout(60000);
            QNetworkReply *reply = managers.back()->post(request, payload);
            // The handlers run in this thread while the loop below spins, so the plain counter
            // needs no lock. With 40 requests, the fortieth finish brings it to 0 and ends the
            // loop.
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&pending, &loop] {
                if (--pending == 0)
                    loop.quit();
            });
            replies.push_back(reply);
        }
        // With a count of 0 no reply would ever call quit, and exec would not return.
        if (pending > 0)
            loop.exec();
        std::vector<int> statuses;
        for (QNetworkReply *reply : replies) {
            statuses.push_back(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
            reply->deleteLater();
        }
        return statuses;
    }

private slots:
    // Qt Test runs a slot named with "_data" before the test of the same name, then runs that test
    // once for each row it added.
    void anInvitationNeverOpensAnAccountWithAPassword_data() { addServerBackendRows(); }
    // An account that already has a password must get an invitation without any credential in it,
    // since the inviter reads the same reply. The test looks for a token in each place the link or
    // its text appears, then shows that the owner's own sign-in is what leads to the membership.
    void anInvitationNeverOpensAnAccountWithAPassword()
    {
        FETCH_SERVER(m_servers, server);
        const Institution inviter = server.registerInstitution(QStringLiteral("Quem Convida"));
        const Institution victim = server.registerInstitution(QStringLiteral("Quem É Convidada"));

        // The address is sent in capitals on purpose. If the lookup minded case, this would pass
        // for a new address and the reply would carry a link with a token.
        JsonReply reply = server.api("POST", QStringLiteral("/organizations/members/invite"), inviter.accessToken,
                                     invitation(victim.email.toUpper()), ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);
        const QString invitationUrl = text(reply.body["invitationUrl"]);
        QVERIFY(!invitationUrl.isEmpty());
        QVERIFY2(!invitationUrl.contains(u"token"_qs), qPrintable(invitationUrl));
        // The message inside this address is percent-encoded, so it is decoded before the search,
        // to read it as its recipient would.
        QVERIFY(!QUrl::fromPercentEncoding(text(reply.body["whatsappUrl"]).toUtf8()).contains(u"token"_qs));
        const Json mail = server.outbox(victim.email);
        QVERIFY2(mail.is_array() && mail.size() == 1, mail.dump().c_str());
        // The mail holds the same link as the reply, so the check above that it has no token
        // covers the mail too.
        QCOMPARE(text(mail[0]["link"]), invitationUrl);
        QVERIFY(!text(mail[0]["body"]).contains(u"token="_qs));
        // The text tells the invitee, in Portuguese, to use their usual password.
        QVERIFY(text(mail[0]["body"]).contains(u"palavra-passe de sempre"_qs));

        // The pending membership opens nothing until the invitee, signed in
        // with their own password, accepts it.
        reply = server.api("GET", QStringLiteral("/organizations/mine"), victim.accessToken);
        // The one institution counted is the victim's own, so the pending invitation is not listed
        // yet.
        QCOMPARE(reply.body["total"], Json(1));
        // The password from registration still works, which shows that the invitation did not
        // change it.
        const QString signedIn = server.signIn(victim.email, victim.password);
        QCOMPARE(activate(server, signedIn).status, 200);
        reply = server.api("GET", QStringLiteral("/organizations/mine"), signedIn);
        QCOMPARE(reply.body["total"], Json(2));
    }

    void aSecondInstitutionCannotTakeOverAPendingInvitation_data() { addServerBackendRows(); }
    // An invited address without a password is the delicate case: the first inviter holds a link
    // that opens the account. A second institution inviting the same address must not be handed
    // such a link as well, or it could set the password and gain the first one's membership.
    void aSecondInstitutionCannotTakeOverAPendingInvitation()
    {
        FETCH_SERVER(m_servers, server);
        const Institution first = server.registerInstitution(QStringLiteral("Primeiro Convite"));
        const Institution second = server.registerInstitution(QStringLiteral("Segundo Convite"));
        const QString email = newEmail("disputada");
        JsonReply reply = server.api("POST", QStringLiteral("/organizations/members/invite"), first.accessToken,
                                     invitation(email), ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);
        // This address had no account, so here the link does carry a token, unlike the one for an
        // existing account.
        QVERIFY(text(reply.body["invitationUrl"]).contains(u"token="_qs));
        // The same institution sending the invitation again gets a new link.
        reply = server.api("POST", QStringLiteral("/organizations/members/invite"), first.accessToken,
                           invitation(email), ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);
        const QString firstLink = text(reply.body["invitationUrl"]);
        QVERIFY(firstLink.contains(u"token="_qs));

        reply = server.api("POST", QStringLiteral("/organizations/members/invite"), second.accessToken,
                           invitation(email), ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);
        // The invitation is accepted with 201 all the same; it merely lacks the token.
        QVERIFY2(!text(reply.body["invitationUrl"]).contains(u"token"_qs), reply.raw);

        // The first institution's link still leads its invitee in, who then
        // accepts both invitations with their own session.
        const QString token = fragmentOfLink(server, firstLink).queryItemValue(u"access_token"_qs);
        QVERIFY(!token.isEmpty());
        QCOMPARE(setPassword(server, token, u"palavra-disputada-1"_qs).status, 200);
        QCOMPARE(activate(server, token).status, 200);
        reply = server.api("GET", QStringLiteral("/organizations/mine"), token);
        // The invitee registered no institution, so the two are the two invitations, both accepted
        // by the single activation.
        QCOMPARE(reply.body["total"], Json(2));
    }

    void anOldInvitationLinkDiesWithThePassword_data() { addServerBackendRows(); }
    // The inviter keeps a copy of a link that opens the invitee's account. Once the invitee has
    // set a password in another way, that copy must stop working, or the inviter could still get
    // in.
    void anOldInvitationLinkDiesWithThePassword()
    {
        FETCH_SERVER(m_servers, server);
        const Institution inviter = server.registerInstitution(QStringLiteral("Convite Antigo"));
        const QString email = newEmail("antiga");
        JsonReply reply = server.api("POST", QStringLiteral("/organizations/members/invite"), inviter.accessToken,
                                     invitation(email), ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);
        const QString inviterCopy = text(reply.body["invitationUrl"]);   // the inviter saw it
        QVERIFY(inviterCopy.contains(u"token="_qs));

        // The invitee sets a password through a recovery mail instead.
        Json recover = Json::object();
        recover["email"] = email.toStdString();
        QCOMPARE(server.request("POST", QStringLiteral("/auth/v1/recover"), recover,
                                {{"apikey", server.publishableKey()}}).status, 200);
        QString recoveryLink;
        // The outbox also holds the invitation sent to this address, so the recovery mail is
        // picked by its kind.
        for (const Json &message : server.outbox(email)) {
            if (message["kind"] == Json("recovery"))
                recoveryLink = text(message["link"]);
        }
        const QString recoveryToken = fragmentOfLink(server, recoveryLink).queryItemValue(u"access_token"_qs);
        QVERIFY(!recoveryToken.isEmpty());
        QCOMPARE(setPassword(server, recoveryToken, u"palavra-da-convidada"_qs).status, 200);

        // An invitation link lasts seven days and this one is moments old and unopened, so it is
        // the new password that ended it. The refusal has the same code as a link that ran out of
        // time.
        const QUrlQuery opened = fragmentOfLink(server, inviterCopy);
        QVERIFY2(opened.queryItemValue(u"access_token"_qs).isEmpty(), qPrintable(opened.toString()));
        QCOMPARE(opened.queryItemValue(u"error_code"_qs), QStringLiteral("otp_expired"));
    }

    void parallelGuessesCountOneByOne_data() { addServerBackendRows(); }
    // A lock-out that reads the failure count, checks the password and only then writes the count
    // lets guesses in parallel slip past together. Here 40 arrive at once: five are checked and
    // get 400, and the other 35 must get 429.
    void parallelGuessesCountOneByOne()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution(QStringLiteral("Senhas em Rajada"));
        const std::vector<int> statuses = signInBurst(server, institution.email, u"palavra-errada-9"_qs, 40);
        int checked = 0;
        for (const int status : statuses) {
            // A request that failed or timed out has status 0 and stops the test here, so it
            // cannot pass for a refused guess.
            QVERIFY2(status == 400 || status == 429, qPrintable(QString::number(status)));
            checked += status == 400 ? 1 : 0;
        }
        QVERIFY2(checked <= 5, qPrintable(QString::number(checked) + u" guesses were checked"_qs));
        // Fewer than five would mean that the lock came too early, which the check above does not
        // notice.
        QCOMPARE(checked, 5);   // the address is locked now, and the right password does not open it
        const JsonReply right = server.signInReply(institution.email, institution.password);
        QCOMPARE(right.status, 429);
        QVERIFY(!right.raw.contains("access_token"));
    }

    void aPasswordChangeSignsOutOtherDevices_data() { addServerBackendRows(); }
    // The phone is the session from registration and the laptop a second sign-in to the same
    // account. The session that changes the password stays, and the other loses both its access
    // token and its refresh token.
    void aPasswordChangeSignsOutOtherDevices()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution(QStringLiteral("Dois Aparelhos"));
        const JsonReply laptop = server.signInReply(institution.email, institution.password);
        const QString laptopToken = text(laptop.body["access_token"]);
        const QString phoneToken = institution.accessToken;
        // Both tokens are shown to work first; otherwise a 401 later could come from a token that
        // was never good.
        QCOMPARE(server.api("GET", QStringLiteral("/me"), phoneToken).status, 200);
        QCOMPARE(server.api("GET", QStringLiteral("/me"), laptopToken).status, 200);

        QCOMPARE(setPassword(server, laptopToken, u"nova-palavra-42"_qs).status, 200);
        QCOMPARE(server.api("GET", QStringLiteral("/me"), phoneToken).status, 401);
        // Without this the phone could trade its refresh token for a new access token and be back
        // in.
        QCOMPARE(refresh(server, text(institution.answer["session"]["refresh_token"])).status, 400);
        QCOMPARE(server.api("GET", QStringLiteral("/me"), laptopToken).status, 200);
        QCOMPARE(refresh(server, text(laptop.body["refresh_token"])).status, 200);

        // A reset through a recovery link keeps only the link's session.
        Json recover = Json::object();
        recover["email"] = institution.email.toStdString();
        QCOMPARE(server.request("POST", QStringLiteral("/auth/v1/recover"), recover,
                                {{"apikey", server.publishableKey()}}).status, 200);
        // The recovery mail was asked for just now, so it is the last message in the outbox.
        const QString link = text(server.outbox(institution.email).back()["link"]);
        const QString resetToken = fragmentOfLink(server, link).queryItemValue(u"access_token"_qs);
        QVERIFY(!resetToken.isEmpty());
        QCOMPARE(setPassword(server, resetToken, u"outra-palavra-43"_qs).status, 200);
        // The laptop survived its own password change, but this time the change came from the
        // link's session.
        QCOMPARE(server.api("GET", QStringLiteral("/me"), laptopToken).status, 401);
        QCOMPARE(server.api("GET", QStringLiteral("/me"), resetToken).status, 200);
        QVERIFY(!server.signIn(institution.email, u"outra-palavra-43"_qs).isEmpty());
    }

    void revocationsTakeEffectOnTheNextRequest_data() { addServerBackendRows(); }
    // Each part uses a token successfully, takes its rights away or extends them, and asks again
    // at once. The first request gives a cache the chance to remember the old answer, so without
    // it the later check would prove little.
    void revocationsTakeEffectOnTheNextRequest()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution(QStringLiteral("Sem Atraso"));

        // Sign-out.
        const QString leaving = server.signIn(institution.email, institution.password);
        QCOMPARE(server.api("GET", QStringLiteral("/me"), leaving).status, 200);
        QCOMPARE(server.request("POST", QStringLiteral("/auth/v1/logout"), std::nullopt,
                                {{"apikey", server.publishableKey()}, {"Authorization", "Bearer " + leaving.toLatin1()}})
                     .status,
                 204);
        QCOMPARE(server.api("GET", QStringLiteral("/me"), leaving).status, 401);
        // The session from registration goes on working, so signing out ended one session and not
        // the whole account.
        QCOMPARE(server.api("GET", QStringLiteral("/me"), institution.accessToken).status, 200);

        // A refresh token used twice revokes its family.
        const JsonReply copied = server.signInReply(institution.email, institution.password);
        const QString copiedAccess = text(copied.body["access_token"]);
        const QString firstRefresh = text(copied.body["refresh_token"]);
        QCOMPARE(server.api("GET", QStringLiteral("/payment-accounts"), copiedAccess).status, 200);
        QCOMPARE(refresh(server, firstRefresh).status, 200);
        QCOMPARE(refresh(server, firstRefresh).status, 400);
        // The access token issued with the first refresh token has not run out; it is refused
        // because the second use revoked the session it belongs to.
        QCOMPARE(server.api("GET", QStringLiteral("/payment-accounts"), copiedAccess).status, 401);

        // An activation opens the member routes for the very token that asked.
        const QString email = newEmail("ativa");
        const JsonReply invited = server.api("POST", QStringLiteral("/organizations/members/invite"),
                                             institution.accessToken, invitation(email), ServerHarness::newUuid());
        QCOMPARE(invited.status, 201);
        const QString linkToken =
            fragmentOfLink(server, text(invited.body["invitationUrl"])).queryItemValue(u"access_token"_qs);
        // The answer is 403 and not 401: the session is valid, but its membership is still
        // pending. This refusal must not be remembered, because the same token gets 200 below.
        QCOMPARE(server.api("GET", QStringLiteral("/payment-accounts"), linkToken).status, 403);
        // A password change keeps the session that made it, so linkToken can go on to activate the
        // membership.
        QCOMPARE(setPassword(server, linkToken, u"palavra-ativa-1"_qs).status, 200);
        QCOMPARE(activate(server, linkToken).status, 200);
        QCOMPARE(server.api("GET", QStringLiteral("/payment-accounts"), linkToken).status, 200);
    }
};

// The requests need an event loop but no display, so the main function sets up a QCoreApplication.
// The moc file is included because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(AccountSafetyTest)
#include "account_safety_test.moc"
