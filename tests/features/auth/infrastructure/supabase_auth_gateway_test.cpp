/*
 * Tests the gateway together with a real client, over a scripted service and an in-memory store. A
 * test sets the service's answers on a Rig, usually signs in, calls one gateway operation and then
 * checks four things as needed: the outcome's text and status, the requests the service received,
 * the stored session and the signals sent. Token pairs are numbered as they are issued, so a name
 * such as "access-2" tells which exchange a token came from. Time stands still unless a test
 * advances the clock.
 */
#include "core/domain/clock.h"
#include "features/auth/infrastructure/auth_client.h"
#include "features/auth/infrastructure/memory_secret_store.h"
#include "features/auth/infrastructure/secure_auth_storage.h"
#include "features/auth/infrastructure/supabase_auth_gateway.h"
#include "scripted_auth_server.h"
#include "support/await.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using testing_support::await;
using Answer = ScriptedAuthServer::Answer;
using Request = ScriptedAuthServer::Request;

namespace {

const QDateTime start(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC);
const QString scope = QStringLiteral("5cope");
// Built from `scope` in the same way as the session storage does it; a mismatch would make the
// checks for a missing entry pass for the wrong reason.
const QString sessionKey = QStringLiteral("orbalend.5cope.session");
const QString userA = QStringLiteral("7f1c9a52-3c1e-4d3b-9d0a-0c7e5c1b2a10");
const QString userB = QStringLiteral("0b5e7c31-9a2d-4f6e-8c1b-3d4e5f6a7b8c");

// One client and gateway over a scripted service and an in-memory store.
struct Rig
{
    // By default there is no automatic refresh, so the number of requests depends on the test's
    // own calls. The client gets the storages and the clock, and the gateway is built on the
    // client and the same session storage.
    explicit Rig(SupabaseAuthGatewayOptions gatewayOptions = {}, bool autoRefresh = false)
        : sessionStorage(store, scope), pkceStorage(store, scope), clock(start),
          client(AuthClientOptions{server.url(), QStringLiteral("sb_publishable_test"),
                                   QSslConfiguration::defaultConfiguration(), std::chrono::seconds(5), autoRefresh,
                                   std::chrono::seconds(30)},
                 sessionStorage, pkceStorage, clock),
          gateway(client, sessionStorage, std::move(gatewayOptions))
    {
    }

    // The service answers password sign-ins with a fresh pair for user A.
    void acceptPasswords(qint64 expiresIn = 3600)
    {
        // Sign-in and refresh use the same path and differ in the query alone, so one handler has
        // to tell them apart by the end of the recorded path. Any other grant goes to
        // refreshAnswer().
        server.on("POST", QStringLiteral("/auth/v1/token"), [this, expiresIn](const Request &request) {
            if (request.path.endsWith(QLatin1String("grant_type=password")))
                return freshPair(expiresIn);
            return refreshAnswer(request);
        });
    }

    // Refresh answers: scripted by `refreshStatus` (200 gives a new pair).
    Answer refreshAnswer(const Request &)
    {
        // A drop wins over the status. Both fields are read when the request arrives, so a test
        // can change them after signing in and affect the next refresh.
        if (refreshDrop)
            return Answer{0, {}, true, false};
        if (refreshStatus != 200)
            return Answer::json(refreshStatus, Json{{"code", refreshStatus}, {"error_code", "x"}, {"msg", "refused"}});
        return freshPair(3600);
    }

    // Password and refresh grants share the counter: the sign-in gives access-1 and refresh-1, the
    // next exchange of either kind access-2 and refresh-2. The end time is taken from the rig's
    // clock, so a pair issued after advancing it is valid from the new time.
    Answer freshPair(qint64 expiresIn)
    {
        ++issued;
        return Answer::json(200, tokenAnswer(QStringLiteral("access-%1").arg(issued),
                                             QStringLiteral("refresh-%1").arg(issued),
                                             clock.nowUtc().toSecsSinceEpoch(), expiresIn));
    }

    // Leaves the rig with access-1 and refresh-1 and the token handler installed, so later
    // refreshes are answered as well.
    void signIn()
    {
        acceptPasswords();
        QVERIFY(await(gateway.login(QStringLiteral("gestor@caixa.co.mz"), QStringLiteral("segredo-1"))).ok());
    }

    // Sign-ins go to the same path, so counting all requests there would be one too many after
    // signIn().
    int refreshRequests() const
    {
        int count = 0;
        for (const Request &request : server.requestsTo(QStringLiteral("/auth/v1/token")))
            count += request.path.endsWith(QLatin1String("grant_type=refresh_token")) ? 1 : 0;
        return count;
    }

    // The order is needed: the server must listen before the client is given its address, the
    // storages need the store, and the gateway comes last because it uses the client and the
    // session storage. They are destroyed the other way round.
    ScriptedAuthServer server;
    MemorySecretStore store;
    SecureAuthStorage sessionStorage;
    SecurePkceStorage pkceStorage;
    FixedClock clock;
    AuthClient client;
    SupabaseAuthGateway gateway;
    // Number of pairs handed out so far, and so the suffix of the latest one.
    int issued = 0;
    int refreshStatus = 200;
    bool refreshDrop = false;
};

// Gives an empty string when no session is stored.
QString persistedSession(Rig &rig)
{
    return rig.store.entries().value(sessionKey);
}

} // namespace

class SupabaseAuthGatewayTest : public QObject
{
    Q_OBJECT

private slots:
    void signInTrimsTheEmailAndStoresTheSession();
    void refusedSignIn_data();
    void refusedSignIn();
    void refreshFailures_data();
    void refreshFailures();
    void concurrentRefreshesShareOneExchange();
    void automaticRefreshBeforeExpiry();
    void changePasswordChecksTheCurrentOne();
    void changePasswordSignsInAgainThenUpdates();
    void passwordSetupWithoutLinkSessionGivesUp();
    void failedSignOutStillRemovesStoredSession();
    void signOutOfAnExpiredTokenIsNoFailure();
    void recoveryEmail();
    void refusedRecoveryKeepsTheServiceWords();
    void adoptSessionRefused();
};

void SupabaseAuthGatewayTest::signInTrimsTheEmailAndStoresTheSession()
{
    Rig rig;
    rig.acceptPasswords();
    // Created before the login, so that the signal it causes is counted.
    QSignalSpy sessions(&rig.gateway, &AuthGateway::sessionChanged);

    // The blanks around the password belong to it and must reach the service, while those around
    // the email must not.
    const auto outcome = await(rig.gateway.login(QStringLiteral("  gestor@caixa.co.mz \t"), QStringLiteral(" segredo 1 ")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));

    const Request sent = rig.server.requests().constLast();
    QCOMPARE(sent.path, QStringLiteral("/auth/v1/token?grant_type=password"));
    // The key handed to the client in its options has to go out with the request.
    QCOMPARE(sent.headers.value("apikey"), QByteArray("sb_publishable_test"));
    QCOMPARE(sent.json().value("email", ""), std::string("gestor@caixa.co.mz"));
    QCOMPARE(sent.json().value("password", ""), std::string(" segredo 1 "));

    QCOMPARE(rig.gateway.currentUserId(), std::optional<QString>(userA));
    QVERIFY(rig.gateway.hasSession());
    // One sign-in must announce itself once, with true; a repeated signal would have listeners
    // react twice.
    QCOMPARE(sessions.size(), 1);
    QCOMPARE(sessions.first().first().toBool(), true);
    const Json stored = Json::parse(persistedSession(rig).toStdString(), nullptr, false);
    // The stored entry is the service's answer with its refresh token, without which the session
    // could not be renewed after a restart.
    QCOMPARE(stored.value("refresh_token", ""), std::string("refresh-1"));
    QCOMPARE(*await(rig.gateway.accessToken()).value, std::optional<QString>(QStringLiteral("access-1")));
}

void SupabaseAuthGatewayTest::refusedSignIn_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("apiStatus");
    const QString fixed = QStringLiteral("Não foi possível entrar. Verifique o email, a palavra-passe e a ligação.");
    // A wrong password and a lock-out look the same to the caller: 400 and 429 both become 401
    // with the one fixed text.
    QTest::newRow("wrong password") << 400 << false << fixed << 401;
    QTest::newRow("locked out") << 429 << false << fixed << 401;
    // No answer is not a refusal: its own words pass unchanged.
    QTest::newRow("connection dropped") << 0 << true << QStringLiteral("Servidor indisponível.") << 0;
}

void SupabaseAuthGatewayTest::refusedSignIn()
{
    QFETCH(int, status);
    QFETCH(bool, drop);
    QFETCH(QString, message);
    QFETCH(int, apiStatus);
    Rig rig;
    // The handler reads `drop` and `status` by reference, which holds because the login is awaited
    // within this slot.
    rig.server.on("POST", QStringLiteral("/auth/v1/token"), [&](const Request &) {
        return drop ? Answer{0, {}, true, false}
                    : Answer::json(status, Json{{"code", status}, {"error_code", "invalid_credentials"},
                                                {"msg", "Invalid login credentials"}});
    });
    const auto outcome = await(rig.gateway.login(QStringLiteral("gestor@caixa.co.mz"), QStringLiteral("errada")));
    QCOMPARE(outcome.errorText(), message);
    QCOMPARE(outcome.apiStatus(), apiStatus);
    // A failed sign-in must leave nothing behind, neither in memory nor in the store.
    QVERIFY(!rig.gateway.hasSession());
    QVERIFY(!rig.store.entries().contains(sessionKey));
}

void SupabaseAuthGatewayTest::refreshFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("apiStatus");
    QTest::addColumn<bool>("sessionKept");
    const QString expired = QStringLiteral("Sessão expirada. Entre novamente.");
    const QString unavailable = QStringLiteral("Autenticação indisponível.");
    // The status decides the session's fate. The 4xx rows mean the token was refused, so they
    // become 401 and the session ends; the 5xx rows say nothing about the token, so they become
    // 503 and the session stays. A 500 is thus reported as 503.
    QTest::newRow("400 refused token") << 400 << false << expired << 401 << false;
    QTest::newRow("401") << 401 << false << expired << 401 << false;
    QTest::newRow("500") << 500 << false << unavailable << 503 << true;
    QTest::newRow("503") << 503 << false << unavailable << 503 << true;
    // No answer at all: status 0, so an offline start falls back to stored
    // copies instead of signing the user out.
    QTest::newRow("no answer") << 0 << true << QStringLiteral("Servidor indisponível.") << 0 << true;
}

void SupabaseAuthGatewayTest::refreshFailures()
{
    QFETCH(int, status);
    QFETCH(bool, drop);
    QFETCH(QString, message);
    QFETCH(int, apiStatus);
    QFETCH(bool, sessionKept);
    Rig rig;
    rig.signIn();
    // Set after the sign-in for clarity of order; password grants do not look at these two fields,
    // so the failure hits the refresh.
    rig.refreshStatus = status;
    rig.refreshDrop = drop;
    // Attached after signIn(), so the signal of the sign-in is not counted below.
    QSignalSpy sessions(&rig.gateway, &AuthGateway::sessionChanged);

    const auto outcome = await(rig.gateway.refreshToken());
    QCOMPARE(outcome.errorText(), message);
    QCOMPARE(outcome.apiStatus(), apiStatus);
    QCOMPARE(rig.gateway.hasSession(), sessionKept);
    // Memory and store must change together, or a restart would undo the result.
    QCOMPARE(rig.store.entries().contains(sessionKey), sessionKept);
    if (!sessionKept) {
        // Losing the session must be announced exactly once, with false. Where it is kept, signals
        // are not checked.
        QCOMPARE(sessions.size(), 1);
        QCOMPARE(sessions.first().first().toBool(), false);
    }
}

void SupabaseAuthGatewayTest::concurrentRefreshesShareOneExchange()
{
    Rig rig;
    rig.signIn();
    // The token lasts 3600 seconds, so after two hours it is an hour past its end and
    // accessToken() has to refresh.
    rig.clock.advance(std::chrono::hours(2));

    // Both callers find the token expired at the same time; a second use of
    // the same refresh token would end the whole session on the service.
    auto first = testing_support::capture(rig.gateway.accessToken());
    // Asked for before the first call is waited for. Waiting in between would let the first
    // refresh finish, and the second call would simply find a valid token.
    auto second = testing_support::capture(rig.gateway.accessToken());
    const auto firstOutcome = QCoro::waitFor(std::move(first));
    const auto secondOutcome = QCoro::waitFor(std::move(second));

    // The sign-in took number 1, so a single exchange gives access-2 to both callers. A second one
    // would raise the count to 2 and issue access-3.
    QCOMPARE(rig.refreshRequests(), 1);
    QCOMPARE(*firstOutcome.value, std::optional<QString>(QStringLiteral("access-2")));
    QCOMPARE(*secondOutcome.value, std::optional<QString>(QStringLiteral("access-2")));
}

void SupabaseAuthGatewayTest::automaticRefreshBeforeExpiry()
{
    // The second argument turns automatic refresh on.
    Rig rig({}, true);
    // The pair lasts two seconds, but the rig's clock does not move, so the refresh has to be
    // started by a running timer and not by a call that finds the token expired.
    rig.acceptPasswords(2);
    QVERIFY(await(rig.gateway.login(QStringLiteral("gestor@caixa.co.mz"), QStringLiteral("segredo-1"))).ok());
    // The login itself must not refresh; the timer gets its chance once the wait below turns the
    // event loop.
    QCOMPARE(rig.refreshRequests(), 0);

    // The new pair lasts 3600 seconds, so no further refresh is due during the test and the count
    // stays at 1.
    QTRY_COMPARE_WITH_TIMEOUT(rig.refreshRequests(), 1, 10000);
    // The server counts a request before its answer reaches the client, so the new token needs a
    // wait of its own.
    QTRY_COMPARE(rig.client.currentSession()->accessToken, QStringLiteral("access-2"));
    QCOMPARE(rig.client.lastEvent(), std::optional<AuthEventKind>(AuthEventKind::TokenRefreshed));
}

void SupabaseAuthGatewayTest::changePasswordChecksTheCurrentOne()
{
    Rig rig;
    rig.signIn();
    // Replaces the handler installed by signIn(), so the check of the current password is now
    // refused.
    rig.server.on("POST", QStringLiteral("/auth/v1/token"), [](const Request &) {
        return Answer::json(400, Json{{"code", 400}, {"error_code", "invalid_credentials"}, {"msg", "Invalid login credentials"}});
    });

    const auto outcome = await(rig.gateway.changePassword(QStringLiteral("errada"), QStringLiteral("nova-senha-1")));
    // The caller gets a text about the current password and not the sign-in text, and the
    // service's 400 is reported as 401.
    QCOMPARE(outcome.errorText(), QStringLiteral("A palavra-passe actual está incorrecta."));
    QCOMPARE(outcome.apiStatus(), 401);
    // The new password must not be sent once the current one has been refused.
    QVERIFY(rig.server.requestsTo(QStringLiteral("/auth/v1/user")).isEmpty());
}

void SupabaseAuthGatewayTest::changePasswordSignsInAgainThenUpdates()
{
    Rig rig;
    rig.signIn();
    // The token handler from signIn() stays in place and answers the second sign-in with pair
    // number 2.
    rig.server.on("PUT", QStringLiteral("/auth/v1/user"), [](const Request &) {
        return Answer::json(200, Json{{"id", userA.toStdString()}, {"email", "gestor@caixa.co.mz"}});
    });

    const auto outcome = await(rig.gateway.changePassword(QStringLiteral("segredo-1"), QStringLiteral("nova-senha-1")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));

    const auto signIns = rig.server.requestsTo(QStringLiteral("/auth/v1/token"));
    // The caller passes two passwords and no email; the address has to come from the signed-in
    // user.
    QCOMPARE(signIns.constLast().json().value("email", ""), std::string("gestor@caixa.co.mz"));
    QCOMPARE(signIns.constLast().json().value("password", ""), std::string("segredo-1"));
    const auto updates = rig.server.requestsTo(QStringLiteral("/auth/v1/user"));
    // The last token request carried the old password, and this one update carries the new one.
    QCOMPARE(updates.size(), 1);
    QCOMPARE(updates.first().json().value("password", ""), std::string("nova-senha-1"));
    // With the token of the fresh sign-in.
    QCOMPARE(updates.first().headers.value("authorization"), QByteArray("Bearer access-2"));
    // Handing the token to the request must not empty the session's own copy.
    QCOMPARE(*await(rig.gateway.accessToken()).value, std::optional<QString>(QStringLiteral("access-2")));
}

void SupabaseAuthGatewayTest::passwordSetupWithoutLinkSessionGivesUp()
{
    SupabaseAuthGatewayOptions options;
    options.launchedForPasswordSetup = true;
    // Kept short because the call below lasts until this wait runs out; no link session will
    // arrive to end it sooner.
    options.callbackSessionWait = std::chrono::milliseconds(150);
    Rig rig(options);

    const auto outcome = await(rig.gateway.updatePassword(QStringLiteral("nova-senha-1")));
    QCOMPARE(outcome.errorText(),
             QStringLiteral("A sessão do convite não foi concluída. Abra um convite novo e tente novamente."));
    QCOMPARE(outcome.apiStatus(), 401);
    // With no session there is no token to authorise the change, so giving up must not involve the
    // service.
    QVERIFY(rig.server.requests().isEmpty());
}

void SupabaseAuthGatewayTest::failedSignOutStillRemovesStoredSession()
{
    Rig rig;
    rig.signIn();
    // Shows that there is something to remove, otherwise the check after the logout would prove
    // nothing.
    QVERIFY(rig.store.entries().contains(sessionKey));
    rig.server.on("POST", QStringLiteral("/auth/v1/logout"), [](const Request &) {
        return Answer::json(500, Json{{"code", 500}, {"msg", "Falha interna."}});
    });

    const auto outcome = await(rig.gateway.logout());
    // The failure still reaches the caller with the service's own status and words, although the
    // session on this side is gone.
    QCOMPARE(outcome.apiStatus(), 500);
    QCOMPARE(outcome.errorText(), QStringLiteral("Falha interna."));
    QVERIFY(!rig.store.entries().contains(sessionKey));
    QVERIFY(!rig.gateway.hasSession());
}

void SupabaseAuthGatewayTest::signOutOfAnExpiredTokenIsNoFailure()
{
    Rig rig;
    rig.signIn();
    rig.server.on("POST", QStringLiteral("/auth/v1/logout"), [](const Request &request) {
        // The 401 is given for the session's own token; a missing or different one gets a 400 and
        // so does not pass for the case under test.
        if (request.headers.value("authorization") != "Bearer access-1")
            return Answer::json(400, Json::object());
        return Answer::json(401, Json{{"code", 401}, {"error_code", "bad_jwt"}, {"msg", "invalid JWT"}});
    });
    const auto outcome = await(rig.gateway.logout());
    // A token the service no longer accepts leaves nothing to sign out of, so 401 counts as
    // success here, while the 500 in the test above does not.
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    // One request is enough: the logout must not refresh the token and try again.
    QCOMPARE(rig.server.requestsTo(QStringLiteral("/auth/v1/logout")).size(), 1);
    QVERIFY(!rig.store.entries().contains(sessionKey));
}

void SupabaseAuthGatewayTest::recoveryEmail()
{
    SupabaseAuthGatewayOptions options;
    // The address has a query of its own. Unless '&' is escaped when it is placed in the request,
    // "y=2" would become a separate parameter and the redirect would end at "x=1".
    options.recoveryRedirect = QStringLiteral("orbalend://auth-callback?x=1&y=2");
    Rig rig(options);
    rig.server.on("POST", QStringLiteral("/auth/v1/recover"), [](const Request &) { return Answer::json(200, Json::object()); });

    const auto outcome = await(rig.gateway.recoverPassword(QStringLiteral(" ana@caixa.co.mz ")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    // Copied from the recorded list; its path keeps the query that is decoded below.
    const Request sent = rig.server.requestsTo(QStringLiteral("/auth/v1/recover")).constFirst();
    QCOMPARE(sent.json().value("email", ""), std::string("ana@caixa.co.mz"));
    QCOMPARE(QUrlQuery(QUrl(sent.path)).queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded),
             QStringLiteral("orbalend://auth-callback?x=1&y=2"));
}

void SupabaseAuthGatewayTest::refusedRecoveryKeepsTheServiceWords()
{
    Rig rig;
    rig.server.on("POST", QStringLiteral("/auth/v1/recover"), [](const Request &) {
        // Unlike a sign-in, where 429 is hidden behind a fixed text and 401, a recovery passes
        // both the status and the words on.
        return Answer::json(429, Json{{"code", 429}, {"error_code", "over_email_send_rate_limit"},
                                      {"msg", "Aguarde um minuto antes de pedir outro email."}});
    });
    const auto outcome = await(rig.gateway.recoverPassword(QStringLiteral("ana@caixa.co.mz")));
    QCOMPARE(outcome.errorText(), QStringLiteral("Aguarde um minuto antes de pedir outro email."));
    QCOMPARE(outcome.apiStatus(), 429);
    // Without the redirect of this build, the service's own default applies.
    QVERIFY(!rig.server.requests().constFirst().path.contains(QLatin1String("redirect_to")));
}

void SupabaseAuthGatewayTest::adoptSessionRefused()
{
    Rig rig;
    // adoptSession() hands over a refresh token, so its request takes the refresh branch of the
    // handler and meets this 400 with the message "refused".
    rig.refreshStatus = 400;
    rig.acceptPasswords();
    const auto outcome = await(rig.gateway.adoptSession(QStringLiteral("refresh-of-registration")));
    QCOMPARE(outcome.errorText(), QStringLiteral("refused"));
    // The words stay those of the service, but the status 400 becomes 401.
    QCOMPARE(outcome.apiStatus(), 401);
    // Nobody was signed in before, and a refused token must not create a session.
    QVERIFY(!rig.gateway.hasSession());
}

QTEST_GUILESS_MAIN(SupabaseAuthGatewayTest)
#include "supabase_auth_gateway_test.moc"
