/*
 * Drives the token, logout and API key rules through complete requests and checks the status and
 * JSON of the answers. Each test, and each data row, builds its own fixture with its own store and
 * clock, so failed sign-ins and sessions never leak from one case into another. Time moves only
 * where a test advances the fixture's clock, which makes lock and expiry limits exact. Tests that
 * need tokens first create a user, sign in, and then pass the returned tokens on to refresh, user
 * or logout calls.
 */
#include "auth_routes_fixture.h"

#include "server/auth/access_token.h"

#include <QTest>

using server::Method;
using server::Transaction;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(server::Method)

namespace {
const QString kEmail = QStringLiteral("gestor@exemplo.co.mz");
const QString kPassword = QStringLiteral("Senha-Forte-2026");
} // namespace

class TokenRoutesTest : public QObject
{
    Q_OBJECT

private slots:
    void signInAnswersTheTokenShape()
    {
        AuthRoutesFixture f;
        const auth::AuthUser user = f.createUser(kEmail, kPassword);
        // Blanks around the address and capitals in it must still find the account, while the
        // answer carries the trimmed lower-case form.
        const server::Answer answer = f.signIn(u"  Gestor@Exemplo.co.mz "_qs, kPassword);
        QCOMPARE(answer.status(), 200);
        QCOMPARE(answer.contentType(), std::string("application/json; charset=utf-8"));
        const Json body = AuthRoutesFixture::json(answer);
        std::vector<std::string> keys;
        for (const auto &item : body.items())
            keys.push_back(item.key());
        // Vector equality checks the order as well as the names. The expected order is not
        // alphabetical, so the answer has to keep the order in which its keys were written.
        QCOMPARE(keys, (std::vector<std::string>{"access_token", "token_type", "expires_in", "expires_at",
                                                 "refresh_token", "user"}));
        QCOMPARE(body.at("token_type").get<std::string>(), "bearer");
        QCOMPARE(body.at("expires_in").get<qint64>(), 3600);
        // The clock stands still between the sign-in and this line, so the sum is exact to the
        // second.
        QCOMPARE(body.at("expires_at").get<qint64>(), f.clock.nowSeconds() + 3600);
        QVERIFY(!body.at("refresh_token").get<std::string>().empty());

        const Json &userJson = body.at("user");
        QCOMPARE(userJson.at("id").get<std::string>(), user.id.toStdString());
        QCOMPARE(userJson.at("aud").get<std::string>(), "authenticated");
        QCOMPARE(userJson.at("role").get<std::string>(), "authenticated");
        QCOMPARE(userJson.at("email").get<std::string>(), "gestor@exemplo.co.mz");
        QCOMPARE(userJson.at("created_at").get<std::string>(), "2026-03-05T09:15:00.000Z");
        QCOMPARE(userJson.at("app_metadata"), Json::object());
        QCOMPARE(userJson.at("user_metadata"), Json::parse(R"({"name":"Ana Macuácua"})"));

        // The token is checked against the store's own signing secret and the fixture's clock,
        // which proves that it is usable and names the right user, not merely that the field is
        // filled.
        const auth::AccessTokenCheck check = auth::verifyAccessToken(
            QByteArray::fromStdString(body.at("access_token").get<std::string>()), f.store->settings().signingSecret,
            f.clock.nowSeconds());
        QVERIFY(check.ok());
        QCOMPARE(check.claims.userId, user.id);
    }

    void refusedSignIns_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << kEmail << u"senha-errada"_qs;
        // Unlike the address, the password is not trimmed: one extra blank makes it wrong.
        QTest::newRow("password with an added blank") << kEmail << kPassword + u' ';
        QTest::newRow("unknown address") << u"ninguem@exemplo.co.mz"_qs << kPassword;
        // An account without a password must not accept an empty one as a match.
        QTest::newRow("invited, no password yet") << u"convidado@exemplo.co.mz"_qs << QString();
        QTest::newRow("invited, any password") << u"convidado@exemplo.co.mz"_qs << kPassword;
        QTest::newRow("no address") << QString() << kPassword;
    }
    void refusedSignIns()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        AuthRoutesFixture f;
        f.createUser(kEmail, kPassword);
        f.write([&](Transaction &tx) { f.store->users.createOrReuseInvited(tx, u"convidado@exemplo.co.mz"_qs, {}); });
        const server::Answer answer = f.signIn(email, password);
        QCOMPARE(answer.status(), 400);
        // The whole body is compared, so every row gets the same answer and a caller cannot tell
        // an unknown address from a wrong password.
        QCOMPARE(AuthRoutesFixture::json(answer),
                 Json::parse(R"({"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"})"));
    }

    void fiveFailuresLockTheAccountForThirtyMinutes()
    {
        AuthRoutesFixture f;
        f.createUser(kEmail, kPassword);
        for (int i = 0; i < 5; ++i) {
            // The clock moves before each attempt but the first, so the failures fall at minutes
            // 0, 1, 2, 3 and 4 and the clock still shows the instant of the fifth one afterwards.
            if (i > 0)
                f.clock.advance(1min);
            // The fifth failure sets the lock but is itself answered with 400; 429 starts with the
            // next attempt.
            QCOMPARE(f.signIn(kEmail, u"palpite-%1"_qs.arg(i)).status(), 400);
        }
        // Even the right password is refused while the lock lasts.
        const server::Answer locked = f.signIn(kEmail, kPassword);
        QCOMPARE(locked.status(), 429);
        QCOMPARE(AuthRoutesFixture::json(locked).at("error_code").get<std::string>(), "over_request_rate_limit");
        QCOMPARE(AuthRoutesFixture::json(locked).at("code").get<int>(), 429);
        f.clock.advance(29min);
        QCOMPARE(f.signIn(kEmail, kPassword).status(), 429);
        // This completes 30 minutes since the fifth failure. The two refused attempts in between
        // must not have prolonged the lock, or the sign-in below would still get 429.
        f.clock.advance(1min);
        QCOMPARE(f.signIn(kEmail, kPassword).status(), 200);
    }

    void refreshRotatesAndAReusedTokenEndsTheFamily()
    {
        AuthRoutesFixture f;
        f.createUser(kEmail, kPassword);
        const Json first = AuthRoutesFixture::json(f.signIn(kEmail, kPassword));
        // Moving the clock makes the new expiry differ from the first one, so a copied expires_at
        // would be noticed.
        f.clock.advance(5min);
        const server::Answer rotated = f.refresh(first.at("refresh_token").get<std::string>());
        QCOMPARE(rotated.status(), 200);
        const Json second = AuthRoutesFixture::json(rotated);
        QVERIFY(second.at("refresh_token") != first.at("refresh_token"));
        QCOMPARE(second.at("expires_at").get<qint64>(), f.clock.nowSeconds() + 3600);
        // Proves that the second access token works before the old refresh token is replayed, so
        // its later 401 can only come from that replay.
        QCOMPARE(f.currentUser(second.at("access_token").get<std::string>()).status(), 200);

        const server::Answer reused = f.refresh(first.at("refresh_token").get<std::string>());
        QCOMPARE(reused.status(), 400);
        QCOMPARE(AuthRoutesFixture::json(reused).at("error_code").get<std::string>(), "invalid_grant");
        // The thief's copy and the rightful newest token are both dead now.
        QCOMPARE(f.refresh(second.at("refresh_token").get<std::string>()).status(), 400);
        // The clock has not moved since the rotation, so the token is well within its 3600
        // seconds: it is refused because its session ended, not because it expired.
        QCOMPARE(f.currentUser(second.at("access_token").get<std::string>()).status(), 401);
    }

    void refusedRefreshes_data()
    {
        QTest::addColumn<std::string>("body");
        QTest::newRow("unknown token") << std::string(R"({"refresh_token":"nao-existe"})");
        QTest::newRow("no token") << std::string("{}");
        // A number where text is expected must end as an ordinary refusal, not as an unhandled
        // JSON type error.
        QTest::newRow("token that is no text") << std::string(R"({"refresh_token":42})");
    }
    void refusedRefreshes()
    {
        QFETCH(std::string, body);
        AuthRoutesFixture f;
        const server::Answer answer = f.call({Method::Post, "/auth/v1/token?grant_type=refresh_token", body});
        QCOMPARE(answer.status(), 400);
        QCOMPARE(AuthRoutesFixture::json(answer).at("error_code").get<std::string>(), "invalid_grant");
    }

    void unknownGrantTypeIsRefused()
    {
        AuthRoutesFixture f;
        const server::Answer answer = f.call({Method::Post, "/auth/v1/token?grant_type=client_credentials", "{}"});
        QCOMPARE(answer.status(), 400);
        QCOMPARE(AuthRoutesFixture::json(answer).at("error_code").get<std::string>(), "validation_failed");
    }

    void bodyThatIsNoJsonObjectIsRefused_data()
    {
        QTest::addColumn<std::string>("body");
        QTest::newRow("broken JSON") << std::string(R"({"email":)");
        // This is valid JSON, but only an object can carry the fields, so it is refused like
        // broken text.
        QTest::newRow("a list") << std::string("[]");
    }
    void bodyThatIsNoJsonObjectIsRefused()
    {
        QFETCH(std::string, body);
        AuthRoutesFixture f;
        const server::Answer answer = f.call({Method::Post, "/auth/v1/token?grant_type=password", body});
        QCOMPARE(answer.status(), 400);
        QCOMPARE(AuthRoutesFixture::json(answer).at("error_code").get<std::string>(), "bad_json");
    }

    void everyCallButTheLinkNeedsTheApiKey_data()
    {
        QTest::addColumn<server::Method>("method");
        QTest::addColumn<std::string>("target");
        QTest::addColumn<std::string>("apiKey");
        // A well-formed key made from a different input shows that the key's value is compared,
        // not just its presence or form.
        const std::string wrong = auth::makePublishableKey("another installation", 1).toStdString();
        for (const auto &[method, target] : std::vector<std::pair<Method, std::string>>{
                 {Method::Post, "/auth/v1/token?grant_type=password"},
                 {Method::Post, "/auth/v1/token?grant_type=refresh_token"},
                 {Method::Post, "/auth/v1/recover"},
                 {Method::Get, "/auth/v1/user"},
                 {Method::Put, "/auth/v1/user"},
                 {Method::Post, "/auth/v1/logout"},
                 {Method::Get, "/auth/v1/_outbox"}}) {
            // addRow formats the row name from the target, which gives two named rows for each
            // route.
            QTest::addRow("%s without key", target.c_str()) << method << target << std::string();
            QTest::addRow("%s with another installation's key", target.c_str()) << method << target << wrong;
        }
    }
    void everyCallButTheLinkNeedsTheApiKey()
    {
        QFETCH(server::Method, method);
        QFETCH(std::string, target);
        QFETCH(std::string, apiKey);
        AuthRoutesFixture f;
        const auth::AuthUser user = f.createUser(kEmail, kPassword);
        // A valid access token goes along with every call. Without it the user and logout routes
        // could answer 401 for lack of a session, and the test would not show that the key is what
        // was missed.
        const QByteArray accessToken =
            f.write([&](Transaction &tx) { return f.store->sessions.issue(tx, user).accessToken; });
        AuthRoutesFixture::Call call{method, target, "{}", accessToken};
        // An empty column stands for a call that sends no key at all, as opposed to one with a
        // wrong key.
        call.withApiKey = !apiKey.empty();
        call.apiKey = apiKey;
        const server::Answer answer = f.call(call);
        QCOMPARE(answer.status(), 401);
        // A 401 can have other causes, so the error code and message are compared too.
        QCOMPARE(AuthRoutesFixture::json(answer),
                 Json::parse(R"({"code":401,"error_code":"no_api_key","msg":"Invalid API key"})"));
    }

    // Three sign-ins of one user give three independent sessions. The first logout names no scope
    // and ends only the session that calls it; the second uses the global scope from another
    // session and must reach the third, which never logged out itself.
    void logoutEndsOneSessionOrAll()
    {
        AuthRoutesFixture f;
        f.createUser(kEmail, kPassword);
        const Json laptop = AuthRoutesFixture::json(f.signIn(kEmail, kPassword));
        const Json office = AuthRoutesFixture::json(f.signIn(kEmail, kPassword));
        const Json home = AuthRoutesFixture::json(f.signIn(kEmail, kPassword));
        auto token = [](const Json &session, const char *key) { return session.at(key).get<std::string>(); };

        const server::Answer local = f.call({Method::Post, "/auth/v1/logout", {},
                                             QByteArray::fromStdString(token(laptop, "access_token"))});
        QCOMPARE(local.status(), 204);
        QVERIFY(local.body().empty());
        QCOMPARE(f.currentUser(token(laptop, "access_token")).status(), 401);
        QCOMPARE(f.refresh(token(laptop, "refresh_token")).status(), 400);
        // The office session has to survive here, both as proof of the narrow scope and because
        // its token makes the next call.
        QCOMPARE(f.currentUser(token(office, "access_token")).status(), 200);

        QCOMPARE(f.call({Method::Post, "/auth/v1/logout?scope=global", {},
                         QByteArray::fromStdString(token(office, "access_token"))})
                     .status(),
                 204);
        QCOMPARE(f.currentUser(token(home, "access_token")).status(), 401);
        QCOMPARE(f.refresh(token(home, "refresh_token")).status(), 400);
    }

    void logoutRefusals()
    {
        AuthRoutesFixture f;
        f.createUser(kEmail, kPassword);
        const Json session = AuthRoutesFixture::json(f.signIn(kEmail, kPassword));
        const QByteArray accessToken = QByteArray::fromStdString(session.at("access_token").get<std::string>());
        QCOMPARE(f.call({Method::Post, "/auth/v1/logout"}).status(), 401);
        // The access token is still valid at this point, so the 400 is due to the unknown scope
        // alone.
        QCOMPARE(f.call({Method::Post, "/auth/v1/logout?scope=everything", {}, accessToken}).status(), 400);
        // One hour is exactly the 3600 seconds of expires_in, so the token counts as expired at
        // the very second of its expiry.
        f.clock.advance(1h);
        QCOMPARE(f.call({Method::Post, "/auth/v1/logout", {}, accessToken}).status(), 401);
    }
};

QTEST_GUILESS_MAIN(TokenRoutesTest)
#include "token_routes_test.moc"
