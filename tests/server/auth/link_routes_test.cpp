/*
 * Drives the recovery, invitation, verify and user routes from request to answer, with a fixture
 * per test and a clock moved by hand. The usual path starts with a recover call that puts a mail
 * in the outbox. The test takes the link from that mail, opens it with a GET that carries no API
 * key, and reads either session tokens or an error from the fragment of the redirect. An access
 * token then serves as the bearer for the user routes.
 */
#include "auth_routes_fixture.h"

#include "server/auth/auth_mail.h"
#include "server/auth/link_redirect.h"

#include <QTest>

using server::Method;
using server::Transaction;
using namespace std::chrono_literals;

namespace {
const QString kEmail = QStringLiteral("gestor@exemplo.co.mz");
const QString kPassword = QStringLiteral("Senha-Forte-2026");

std::string recoverBody(const QString &email)
{
    return Json{{"email", email.toStdString()}}.dump();
}
} // namespace

class LinkRoutesTest : public QObject
{
    Q_OBJECT

private:
    // Reads the outbox in a separate transaction, after the route has answered. Tests rely on the
    // order of the result: the oldest mail is at index 0.
    static std::vector<auth::OutboxMessage> mailTo(AuthRoutesFixture &f, const QString &email)
    {
        return f.read([&](Transaction &tx) { return f.store->outbox.forRecipient(tx, email); });
    }

private slots:
    void recoveryWritesAMailWithAOneTimeLink()
    {
        AuthRoutesFixture f;
        f.createUser(kEmail, kPassword);
        // The address is posted with a leading blank and a capital letter, yet the mail is found
        // under kEmail below, so the route has to normalise it. The redirect is percent-encoded
        // because it is itself a query value: %3A%2F%2F stands for the colon and the two slashes.
        const server::Answer answer = f.call(
            {Method::Post, "/auth/v1/recover?redirect_to=orbalend%3A%2F%2Fauth-callback", recoverBody(u" Gestor@exemplo.co.mz"_qs)});
        QCOMPARE(answer.status(), 200);
        QCOMPARE(AuthRoutesFixture::json(answer), Json::object());

        const auto mail = mailTo(f, kEmail);
        QCOMPARE(mail.size(), std::size_t(1));
        QCOMPARE(mail[0].kind, QStringLiteral("recovery"));
        QCOMPARE(mail[0].senderName, QStringLiteral("Orbalend"));
        const QUrl link(mail[0].link);
        // The authority includes the port, so this compares everything before the path. The link
        // leads to the server itself and carries the app's address just as a parameter.
        QCOMPARE(link.scheme() + u"://" + link.authority(), QStringLiteral("https://192.168.1.10:8443"));
        QCOMPARE(link.path(), QStringLiteral("/auth/v1/verify"));
        const QUrlQuery query(link);
        QCOMPARE(query.queryItemValue(u"type"_qs), QStringLiteral("recovery"));
        // By default QUrlQuery may leave some characters percent-encoded; FullyDecoded gives the
        // plain text for the comparison.
        QCOMPARE(query.queryItemValue(u"redirect_to"_qs, QUrl::FullyDecoded), QStringLiteral("orbalend://auth-callback"));
        QVERIFY(query.queryItemValue(u"token"_qs).size() >= 22);
        QVERIFY(mail[0].body.contains(mail[0].link));
        QVERIFY(!mail[0].body.contains(kPassword));
    }

    void recoveryNamesTheUsersInstitutionWhenTheServerKnowsIt()
    {
        AuthRoutesFixture f;
        // The hook has to be replaced before the recover call, because the sender name is stored
        // with the mail in the outbox.
        f.services.senderNameOfUser = [](Transaction &, const QString &) { return auth::senderNameOf(u"Crédito Já"_qs, {}); };
        f.createUser(kEmail, kPassword);
        QCOMPARE(f.call({Method::Post, "/auth/v1/recover", recoverBody(kEmail)}).status(), 200);
        QCOMPARE(mailTo(f, kEmail).at(0).senderName, QStringLiteral("Crédito Já"));
    }

    void recoveryAnswersAlikeForAnAddressWithoutAccount()
    {
        AuthRoutesFixture f;
        const server::Answer answer = f.call({Method::Post, "/auth/v1/recover", recoverBody(u"ninguem@exemplo.co.mz"_qs)});
        QCOMPARE(answer.status(), 200);
        QCOMPARE(AuthRoutesFixture::json(answer), Json::object());
        // Looks at the whole outbox instead of mailTo, so a mail written to a different address
        // would fail the test as well.
        QVERIFY(f.read([&](Transaction &tx) { return f.store->outbox.all(tx); }).empty());
        // … and the interval applies to it as well, so that it tells nothing either.
        QCOMPARE(f.call({Method::Post, "/auth/v1/recover", recoverBody(u"ninguem@exemplo.co.mz"_qs)}).status(), 429);
    }

    void oneRecoveryMailPerMinute()
    {
        AuthRoutesFixture f;
        f.createUser(kEmail, kPassword);
        QCOMPARE(f.call({Method::Post, "/auth/v1/recover", recoverBody(kEmail)}).status(), 200);
        // After 30 s the second call is refused and adds no mail. Another 30 s make exactly 60
        // since the first mail, and that is enough. The refused call in between therefore must not
        // start the interval again.
        f.clock.advance(30s);
        const server::Answer again = f.call({Method::Post, "/auth/v1/recover", recoverBody(kEmail)});
        QCOMPARE(again.status(), 429);
        QCOMPARE(AuthRoutesFixture::json(again).at("msg").get<std::string>(),
                 "Aguarde um minuto antes de pedir outro email.");
        QCOMPARE(AuthRoutesFixture::json(again).at("code").get<int>(), 429);
        QCOMPARE(mailTo(f, kEmail).size(), std::size_t(1));
        f.clock.advance(30s);
        QCOMPARE(f.call({Method::Post, "/auth/v1/recover", recoverBody(kEmail)}).status(), 200);
        QCOMPARE(mailTo(f, kEmail).size(), std::size_t(2));
    }

    // Missing, blank, incomplete and non-text addresses share one status and one message.
    void recoveryNeedsAnAddress_data()
    {
        QTest::addColumn<std::string>("body");
        QTest::newRow("no email") << std::string("{}");
        QTest::newRow("blank") << recoverBody(u"  "_qs);
        QTest::newRow("no dot after the at sign") << recoverBody(u"gestor@exemplo"_qs);
        // A number where text is expected must end as a 400 and not as an exception from the JSON
        // library.
        QTest::newRow("email that is no text") << std::string(R"({"email":7})");
    }
    void recoveryNeedsAnAddress()
    {
        QFETCH(std::string, body);
        AuthRoutesFixture f;
        const server::Answer answer = f.call({Method::Post, "/auth/v1/recover", body});
        QCOMPARE(answer.status(), 400);
        QCOMPARE(AuthRoutesFixture::json(answer).at("msg").get<std::string>(), "Indique um email válido.");
    }

    void linkOpensOnceAndSetsUpTheSession()
    {
        AuthRoutesFixture f;
        const auth::AuthUser user = f.createUser(kEmail, kPassword);
        f.call({Method::Post, "/auth/v1/recover?redirect_to=orbalend%3A%2F%2Fauth-callback", recoverBody(kEmail)});
        // The link has to come from the outbox, since the recover call itself answers with an
        // empty object.
        const std::string target = AuthRoutesFixture::targetOfLink(mailTo(f, kEmail).at(0).link);

        // The same request is sent twice: the first time it must open a session, the second time
        // it must find the token spent.
        AuthRoutesFixture::Call open{Method::Get, target};
        open.withApiKey = false;   // a link opened by the system carries no key
        const server::Answer first = f.call(open);
        QCOMPARE(first.status(), 303);
        // The Location header carries live tokens, so no cache may keep this answer.
        QCOMPARE(AuthRoutesFixture::header(first, "Cache-Control"), std::string("no-store"));
        const QString location = QString::fromStdString(AuthRoutesFixture::header(first, "Location"));
        // The tokens stand behind the hash sign because a browser does not send the fragment to a
        // server, which keeps them out of request logs.
        QVERIFY(location.startsWith(u"orbalend://auth-callback#"));
        const QUrlQuery fragment = AuthRoutesFixture::fragmentOf(first);
        QCOMPARE(fragment.queryItemValue(u"type"_qs), QStringLiteral("recovery"));
        QCOMPARE(fragment.queryItemValue(u"token_type"_qs), QStringLiteral("bearer"));
        QCOMPARE(fragment.queryItemValue(u"expires_in"_qs), QStringLiteral("3600"));
        // The expiry is given both as a span and as a point in time. The clock has not moved since
        // the link was opened, so the two must agree to the second.
        QCOMPARE(fragment.queryItemValue(u"expires_at"_qs), QString::number(f.clock.nowSeconds() + 3600));
        QVERIFY(!fragment.queryItemValue(u"refresh_token"_qs).isEmpty());
        const std::string accessToken = fragment.queryItemValue(u"access_token"_qs, QUrl::FullyDecoded).toStdString();
        // Both tokens are put to use and not just looked at: the access token must lead to the
        // right user, and the refresh token must be accepted by a refresh.
        const server::Answer me = f.currentUser(accessToken);
        QCOMPARE(me.status(), 200);
        QCOMPARE(AuthRoutesFixture::json(me).at("id").get<std::string>(), user.id.toStdString());
        QVERIFY(f.refresh(fragment.queryItemValue(u"refresh_token"_qs, QUrl::FullyDecoded).toStdString()).status() == 200);

        // A spent link is answered with a redirect too, so the app learns of the refusal from the
        // fragment, in the same place where it would find the tokens.
        const server::Answer second = f.call(open);
        QCOMPARE(second.status(), 303);
        const QUrlQuery refused = AuthRoutesFixture::fragmentOf(second);
        QCOMPARE(refused.queryItemValue(u"error"_qs), QStringLiteral("access_denied"));
        QCOMPARE(refused.queryItemValue(u"error_code"_qs), QStringLiteral("otp_expired"));
        QVERIFY(!refused.hasQueryItem(u"access_token"_qs));
    }

    void recoveryLinkExpiresAfterAnHour()
    {
        AuthRoutesFixture f;
        f.createUser(kEmail, kPassword);
        f.call({Method::Post, "/auth/v1/recover", recoverBody(kEmail)});
        AuthRoutesFixture::Call open{Method::Get, AuthRoutesFixture::targetOfLink(mailTo(f, kEmail).at(0).link)};
        open.withApiKey = false;
        // Exactly one hour is already too late: the moment of expiry no longer belongs to the
        // link's lifetime.
        f.clock.advance(1h);
        QCOMPARE(AuthRoutesFixture::fragmentOf(f.call(open)).queryItemValue(u"error"_qs), QStringLiteral("access_denied"));
    }

    void aNewerMailRetiresTheOlderLink()
    {
        AuthRoutesFixture f;
        f.createUser(kEmail, kPassword);
        f.call({Method::Post, "/auth/v1/recover", recoverBody(kEmail)});
        // Two minutes are past the one-minute mail interval, so the second call does write a mail.
        // They are also well within the hour a link lives, so the older link is refused because of
        // the newer mail and not because of its age.
        f.clock.advance(2min);
        f.call({Method::Post, "/auth/v1/recover", recoverBody(kEmail)});
        const auto mail = mailTo(f, kEmail);
        AuthRoutesFixture::Call older{Method::Get, AuthRoutesFixture::targetOfLink(mail.at(0).link)};
        AuthRoutesFixture::Call newer{Method::Get, AuthRoutesFixture::targetOfLink(mail.at(1).link)};
        older.withApiKey = newer.withApiKey = false;
        // The older link is opened first, so its refusal cannot come from the newer one having
        // been used. The refused attempt must also leave the newer link intact.
        QVERIFY(AuthRoutesFixture::fragmentOf(f.call(older)).hasQueryItem(u"error"_qs));
        QVERIFY(AuthRoutesFixture::fragmentOf(f.call(newer)).hasQueryItem(u"access_token"_qs));
    }

    // The rows differ in where the redirect goes: an allowed redirect_to is kept even for a bad
    // token, while a missing or foreign one is replaced by the site's address.
    void badLinksLeadToTheErrorFragment_data()
    {
        QTest::addColumn<std::string>("target");
        QTest::addColumn<QString>("location");
        QTest::newRow("made-up token") << std::string("/auth/v1/verify?token=abc&type=recovery&redirect_to=orbalend%3A%2F%2Fauth-callback")
                                       << u"orbalend://auth-callback#"_qs;
        QTest::newRow("no token") << std::string("/auth/v1/verify?type=invite") << u"https://orbalend.exemplo.co.mz#"_qs;
        QTest::newRow("unknown type") << std::string("/auth/v1/verify?token=abc&type=signup")
                                      << u"https://orbalend.exemplo.co.mz#"_qs;
        QTest::newRow("redirect outside the allow-list goes to the site")
            << std::string("/auth/v1/verify?token=abc&type=recovery&redirect_to=https%3A%2F%2Fevil.example")
            << u"https://orbalend.exemplo.co.mz#"_qs;
    }
    void badLinksLeadToTheErrorFragment()
    {
        QFETCH(std::string, target);
        QFETCH(QString, location);
        AuthRoutesFixture f;
        AuthRoutesFixture::Call open{Method::Get, target};
        open.withApiKey = false;
        const server::Answer answer = f.call(open);
        QCOMPARE(answer.status(), 303);
        // Comparing the whole Location shows that a wrong token, a missing token and an unknown
        // type all give the same fragment, so the answer does not tell which of them it was.
        QCOMPARE(QString::fromStdString(AuthRoutesFixture::header(answer, "Location")),
                 location + auth::expiredLinkFragment());
    }

    void goodLinkWithAForeignRedirectStillLeadsToTheSite()
    {
        AuthRoutesFixture f;
        f.createUser(kEmail, kPassword);
        f.call({Method::Post, "/auth/v1/recover?redirect_to=https%3A%2F%2Fevil.example", recoverBody(kEmail)});
        const QString link = mailTo(f, kEmail).at(0).link;
        // The foreign address is already replaced when the mail is written, so the link the user
        // receives names the site.
        QCOMPARE(QUrlQuery(QUrl(link)).queryItemValue(u"redirect_to"_qs, QUrl::FullyDecoded),
                 QStringLiteral("https://orbalend.exemplo.co.mz"));
        // Even a link edited afterwards cannot send the tokens elsewhere.
        QString edited = link;
        edited.replace(u"redirect_to=https%3A%2F%2Forbalend.exemplo.co.mz"_qs, u"redirect_to=https%3A%2F%2Fevil.example"_qs);
        // QString::replace does nothing when it finds no match, for instance if the link were
        // encoded in another way. Without this check the test would then pass on an unedited link.
        QVERIFY(edited != link);
        AuthRoutesFixture::Call open{Method::Get, AuthRoutesFixture::targetOfLink(edited)};
        open.withApiKey = false;
        const QString location = QString::fromStdString(AuthRoutesFixture::header(f.call(open), "Location"));
        // The token is good, so a session is opened all the same; just the destination falls back
        // to the site. The allow-list therefore has to be applied again when the link is opened.
        QVERIFY(location.startsWith(u"https://orbalend.exemplo.co.mz#access_token="));
    }

    void newPasswordAfterALink()
    {
        AuthRoutesFixture f;
        f.createUser(kEmail, kPassword);
        // This session comes from a sign-in with the password; the invitation test below sends the
        // same PUT with a token taken from a link.
        const Json session = AuthRoutesFixture::json(f.signIn(kEmail, kPassword));
        const QByteArray token = QByteArray::fromStdString(session.at("access_token").get<std::string>());

        // With its blanks the text has nine characters, without them five. The 422 shows that
        // outer blanks do not help to reach eight.
        const server::Answer weak = f.call({Method::Put, "/auth/v1/user", R"({"password":"  curta  "})", token});
        QCOMPARE(weak.status(), 422);
        QCOMPARE(AuthRoutesFixture::json(weak),
                 Json::parse(R"({"code":422,"error_code":"weak_password","msg":"A palavra-passe deve ter pelo menos 8 caracteres."})"));
        QCOMPARE(f.signIn(kEmail, kPassword).status(), 200);   // unchanged

        // The body asks for a new email as well. That field is ignored and not refused: the call
        // succeeds and the address stays as it was.
        const server::Answer changed =
            f.call({Method::Put, "/auth/v1/user", R"({"password":"nova palavra 2026","email":"outro@exemplo.co.mz"})", token});
        QCOMPARE(changed.status(), 200);
        QCOMPARE(AuthRoutesFixture::json(changed).at("email").get<std::string>(), "gestor@exemplo.co.mz");
        // The old password must stop working at once. A failed sign-in is a 400 on this route,
        // whereas a missing or bad bearer gives a 401 on the user routes.
        QCOMPARE(f.signIn(kEmail, kPassword).status(), 400);
        QCOMPARE(f.signIn(kEmail, u"nova palavra 2026"_qs).status(), 200);
    }

    void userRoutesNeedALiveSession()
    {
        AuthRoutesFixture f;
        f.createUser(kEmail, kPassword);
        const server::Answer noBearer = f.call({Method::Get, "/auth/v1/user"});
        QCOMPARE(noBearer.status(), 401);
        QCOMPARE(AuthRoutesFixture::json(noBearer).at("error_code").get<std::string>(), "no_authorization");
        const server::Answer garbage = f.call({Method::Get, "/auth/v1/user", {}, QByteArray("not-a-jwt")});
        QCOMPARE(garbage.status(), 401);
        QCOMPARE(AuthRoutesFixture::json(garbage).at("error_code").get<std::string>(), "bad_jwt");
        // The publishable key in the bearer's place belongs to no user session, so it must not
        // open a user route.
        const server::Answer key = f.call({Method::Get, "/auth/v1/user", {}, f.store->settings().publishableKey});
        QCOMPARE(key.status(), 401);

        const QByteArray token = QByteArray::fromStdString(
            AuthRoutesFixture::json(f.signIn(kEmail, kPassword)).at("access_token").get<std::string>());
        // After exactly one hour the access token has expired. The sign-in with the old password
        // at the end shows that the refused PUT changed nothing.
        f.clock.advance(1h);
        QCOMPARE(f.call({Method::Put, "/auth/v1/user", R"({"password":"nova palavra 2026"})", token}).status(), 401);
        QCOMPARE(f.signIn(kEmail, kPassword).status(), 200);
    }

    void invitationLinkLetsTheInviteeChooseAPassword()
    {
        AuthRoutesFixture f;
        const QString invitee = u"operador@exemplo.co.mz"_qs;
        // User, link and mail are written in one transaction, so a failure on the way leaves no
        // invitation without its mail. The link is returned to be compared with the one in the
        // outbox.
        const QString link = f.write([&](Transaction &tx) {
            const auto invited = f.store->users.createOrReuseInvited(tx, invitee, u"Operador Novo"_qs);
            const QString url = f.store->createInvitationLink(tx, invited.user.id, u"orbalend://auth-callback"_qs);
            f.store->outbox.add(tx, auth::invitationMail(invitee, u"Operador Novo"_qs, u"Crédito Já"_qs,
                                                         u"Crédito Já, Lda"_qs, url));
            return url;
        });
        // The invitee has no password yet; the sign-in gets the same 400 as one with a wrong
        // password.
        QCOMPARE(f.signIn(invitee, u"qualquer-coisa"_qs).status(), 400);
        QCOMPARE(mailTo(f, invitee).at(0).link, link);

        // Six days are far beyond the one hour of a recovery link, so an invitation needs a longer
        // lifetime of its own.
        f.clock.advance(6 * 24h);
        AuthRoutesFixture::Call open{Method::Get, AuthRoutesFixture::targetOfLink(link)};
        open.withApiKey = false;
        const server::Answer opened = f.call(open);
        QCOMPARE(opened.status(), 303);
        const QUrlQuery fragment = AuthRoutesFixture::fragmentOf(opened);
        QCOMPARE(fragment.queryItemValue(u"type"_qs), QStringLiteral("invite"));
        // A JWT consists of ASCII characters, so toLatin1 loses nothing.
        const QByteArray token = fragment.queryItemValue(u"access_token"_qs, QUrl::FullyDecoded).toLatin1();

        const server::Answer me = f.currentUser(token.toStdString());
        // Opening the mailed link shows that the invitee reads this mailbox, so the address is
        // confirmed before any password is chosen.
        QVERIFY(!AuthRoutesFixture::json(me).at("email_confirmed_at").is_null());
        QCOMPARE(f.call({Method::Put, "/auth/v1/user", R"({"password":"escolhida-por-mim"})", token}).status(), 200);
        // Signing out first ends the session from the link, so the sign-in that follows rests on
        // the new password alone.
        QCOMPARE(f.call({Method::Post, "/auth/v1/logout", {}, token}).status(), 204);
        QCOMPARE(f.signIn(invitee, u"escolhida-por-mim"_qs).status(), 200);
    }

    void outboxReadExistsOnlyInTestMode()
    {
        // The outbox holds links that open a session, so outside test mode the route must answer
        // as if it did not exist.
        AuthRoutesFixture production([](auth::AuthSettings &settings) { settings.testMode = false; });
        const server::Answer hidden = production.call({Method::Get, "/auth/v1/_outbox?email=a%40b.co"});
        QCOMPARE(hidden.status(), 404);
        // The message repeats the path without its query, so the address asked for is not echoed.
        QCOMPARE(AuthRoutesFixture::json(hidden), Json::parse(R"({"message":"Cannot GET /auth/v1/_outbox"})"));

        AuthRoutesFixture f;
        f.createUser(kEmail, kPassword);
        f.call({Method::Post, "/auth/v1/recover", recoverBody(kEmail)});
        // The capital letter in the query must not matter, just as in the recover call.
        const server::Answer listed = f.call({Method::Get, "/auth/v1/_outbox?email=Gestor%40exemplo.co.mz"});
        QCOMPARE(listed.status(), 200);
        const Json messages = AuthRoutesFixture::json(listed);
        QCOMPARE(messages.size(), std::size_t(1));
        QCOMPARE(messages[0].at("kind").get<std::string>(), "recovery");
        QCOMPARE(messages[0].at("recipient").get<std::string>(), "gestor@exemplo.co.mz");
        QVERIFY(messages[0].at("link").get<std::string>().find("/auth/v1/verify?token=") != std::string::npos);
        // An address without mail gives an empty list and not an error.
        QCOMPARE(AuthRoutesFixture::json(f.call({Method::Get, "/auth/v1/_outbox?email=outro%40exemplo.co.mz"})),
                 Json::array());
    }
};

QTEST_GUILESS_MAIN(LinkRoutesTest)
#include "link_routes_test.moc"
