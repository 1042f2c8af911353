/*
 * Runs the client's start-up against a scripted local service and an in-memory store, to see which
 * session survives. A test first fills the store and sets the service's answers, then calls
 * initialize(), with or without a link, and finally compares three places: the client's session,
 * the stored entry and the last event. The order matters, because initialize() reads the store and
 * may call the service. Time comes from a fixed clock, so expiry does not depend on when the test
 * runs.
 */
#include "core/domain/clock.h"
#include "features/auth/infrastructure/auth_client.h"
#include "features/auth/infrastructure/memory_secret_store.h"
#include "features/auth/infrastructure/secure_auth_storage.h"
#include "features/auth/infrastructure/supabase_auth_gateway.h"
#include "scripted_auth_server.h"
#include "support/await.h"

#include <QTest>

using testing_support::await;
using Answer = ScriptedAuthServer::Answer;
using Request = ScriptedAuthServer::Request;

namespace {

// Expiry times in this test are counted from this instant, which is also what the client's clock
// reports.
const QDateTime start(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC);
const QString scope = QStringLiteral("5cope");
// Must equal the key the session storage builds from `scope`; otherwise the seeded session would
// not be found and the checks on the store would look at the wrong entry.
const QString sessionKey = QStringLiteral("orbalend.5cope.session");
const QString userA = QStringLiteral("7f1c9a52-3c1e-4d3b-9d0a-0c7e5c1b2a10");
const QString userB = QStringLiteral("0b5e7c31-9a2d-4f6e-8c1b-3d4e5f6a7b8c");

// A client at start-up over a store that may already hold a session.
struct StartRig
{
    // The `false` leaves automatic refresh off, so a request seen by the server comes from the
    // start-up itself and not from a timer.
    StartRig()
        : sessionStorage(store, scope), pkceStorage(store, scope), clock(start),
          client(AuthClientOptions{server.url(), QStringLiteral("sb_publishable_test"),
                                   QSslConfiguration::defaultConfiguration(), std::chrono::seconds(5), false,
                                   std::chrono::seconds(30)},
                 sessionStorage, pkceStorage, clock)
    {
    }

    // A session of user A stored by an earlier run, ending at `expiresAt`.
    void storeSessionOfA(const QDateTime &expiresAt)
    {
        // Issue time and lifetime are passed as 0, which makes expires_at 0 + 0; the next line
        // replaces it with the wanted absolute end.
        Json stored = tokenAnswer(QStringLiteral("old-access"), QStringLiteral("old-refresh"), 0, 0, userA);
        stored["expires_at"] = expiresAt.toSecsSinceEpoch();
        await(store.write(sessionKey, QString::fromStdString(stored.dump())));
    }

    // Members are built in this order and the constructor relies on it: the server must be
    // listening before url() is read, and the store, storages and clock must exist before the
    // client receives them. Destruction runs in reverse, so the client goes before what it was
    // given.
    ScriptedAuthServer server;
    MemorySecretStore store;
    SecureAuthStorage sessionStorage;
    SecurePkceStorage pkceStorage;
    FixedClock clock;
    AuthClient client;
};

// A link as the service's verification step hands it to the application.
QUrl setupLink(const QString &type)
{
    // The tokens sit in the fragment, after '#'. The end time is one hour after the fixed start,
    // so by the client's clock the link's token is still valid. The link names no user, who has to
    // be asked of the service.
    return QUrl(QStringLiteral("orbalend://auth-callback#access_token=link-access&expires_at=%1&expires_in=3600"
                               "&refresh_token=link-refresh&token_type=bearer&type=%2")
                    .arg(start.toSecsSinceEpoch() + 3600)
                    .arg(type));
}

} // namespace

class AuthClientStartTest : public QObject
{
    Q_OBJECT

private slots:
    void storedSession_data();
    void storedSession();
    void unreadableStoredSessionIsDropped();
    void setupLinkReplacesTheStoredSession_data();
    void setupLinkReplacesTheStoredSession();
    void refusedSetupLinkLeavesNoSession();
    void linkTokenTheServiceRefusesLeavesNoSession();
};

void AuthClientStartTest::storedSession_data()
{
    QTest::addColumn<int>("minutesLeft");
    QTest::addColumn<int>("refreshStatus");   // 0: the connection drops
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("accessToken");
    QTest::addColumn<bool>("refreshAsked");
    // With 30 minutes left the stored token is used as it is. The 200 plays no part here, since no
    // request may be made.
    QTest::newRow("valid: no network needed") << 30 << 200 << true << QStringLiteral("old-access") << false;
    QTest::newRow("expired: refreshed") << -5 << 200 << true << QStringLiteral("new-access") << true;
    // A refusal is final: the session must go from the client and from the store.
    QTest::newRow("expired: refused") << -5 << 400 << false << QString() << true;
    // Offline: who was signed in stays known, so stored copies can serve.
    QTest::newRow("expired: no answer") << -5 << 0 << true << QStringLiteral("old-access") << true;
}

void AuthClientStartTest::storedSession()
{
    QFETCH(int, minutesLeft);
    QFETCH(int, refreshStatus);
    QFETCH(bool, kept);
    QFETCH(QString, accessToken);
    QFETCH(bool, refreshAsked);
    StartRig rig;
    rig.storeSessionOfA(start.addSecs(minutesLeft * 60));
    // The handler runs while await() waits for initialize(), so the locals it captures by
    // reference are still alive.
    rig.server.on("POST", QStringLiteral("/auth/v1/token"), [&](const Request &request) {
        // Guards the success row: a client sending anything but the stored refresh token gets a
        // 400 and fails the test.
        if (request.json().value("refresh_token", "") != "old-refresh")
            return Answer::json(400, Json{{"msg", "wrong token"}});
        // The third value is `drop`: the connection is closed with no reply, and the status 0 is
        // not sent.
        if (refreshStatus == 0)
            return Answer{0, {}, true, false};
        if (refreshStatus != 200)
            return Answer::json(refreshStatus, Json{{"code", refreshStatus}, {"error_code", "invalid_grant"}, {"msg", "Invalid Refresh Token"}});
        return Answer::json(200, tokenAnswer(QStringLiteral("new-access"), QStringLiteral("new-refresh"),
                                             start.toSecsSinceEpoch(), 3600, userA));
    });

    // Start-up succeeds in all four rows. A refused or unanswered refresh changes the session, not
    // the outcome of initialize().
    QVERIFY(await(rig.client.initialize()).ok());

    QCOMPARE(!rig.server.requests().isEmpty(), refreshAsked);
    // The client's memory and the store must agree; a leftover entry would bring the ended session
    // back at the next start.
    QCOMPARE(rig.client.currentSession().has_value(), kept);
    QCOMPARE(rig.store.entries().contains(sessionKey), kept);
    if (kept) {
        QCOMPARE(rig.client.currentSession()->accessToken, accessToken);
        QCOMPARE(rig.client.currentUser()->id, userA);
    }
    // The event is the same whether the session was kept, refreshed or lost.
    QCOMPARE(rig.client.lastEvent(), std::optional<AuthEventKind>(AuthEventKind::InitialSession));
}

void AuthClientStartTest::unreadableStoredSessionIsDropped()
{
    StartRig rig;
    // Valid JSON, but with no refresh token, end time or user it cannot serve as a session.
    // Start-up must still succeed and remove the entry.
    QVERIFY(await(rig.store.write(sessionKey, QStringLiteral("{\"access_token\": \"x\"}"))).ok());
    QVERIFY(await(rig.client.initialize()).ok());
    QVERIFY(!rig.client.currentSession());
    QVERIFY(!rig.store.entries().contains(sessionKey));
}

void AuthClientStartTest::setupLinkReplacesTheStoredSession_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<AuthEventKind>("event");
    QTest::addColumn<int>("recoveryRequests");
    // An invitation ends in SignedIn and not in PasswordRecovery, yet it must ask for the password
    // set-up just as often.
    QTest::newRow("recovery") << QStringLiteral("recovery") << AuthEventKind::PasswordRecovery << 2;
    QTest::newRow("invitation") << QStringLiteral("invite") << AuthEventKind::SignedIn << 2;
}

void AuthClientStartTest::setupLinkReplacesTheStoredSession()
{
    QFETCH(QString, type);
    QFETCH(AuthEventKind, event);
    QFETCH(int, recoveryRequests);
    StartRig rig;
    // User A's session has an hour left and would be kept on its own, so its loss can be put down
    // to the link.
    rig.storeSessionOfA(start.addSecs(3600));
    // Answers as user B to the link's token alone. A client that sent "old-access" would get 401
    // and end up without the expected user.
    rig.server.on("GET", QStringLiteral("/auth/v1/user"), [](const Request &request) {
        if (request.headers.value("authorization") != "Bearer link-access")
            return Answer::json(401, Json{{"msg", "invalid JWT"}});
        return Answer::json(200, Json{{"id", userB.toStdString()}, {"email", "convidado@caixa.co.mz"}});
    });

    QVERIFY(await(rig.client.initialize(setupLink(type))).ok());

    // The link's user, never the one signed in before.
    QCOMPARE(rig.client.currentUser()->id, userB);
    QCOMPARE(rig.client.currentSession()->accessToken, QStringLiteral("link-access"));
    // The store has to hold the link's refresh token as well, or the next start would restore user
    // A.
    const Json stored = Json::parse(rig.store.entries().value(sessionKey).toStdString(), nullptr, false);
    QCOMPARE(stored.value("refresh_token", ""), std::string("link-refresh"));
    QCOMPARE(rig.client.lastEvent(), std::optional<AuthEventKind>(event));

    // The session service, listening after start-up, hears of the set-up at
    // once (the launch) and again for the link's own event.
    SupabaseAuthGatewayOptions options;
    options.launchedForPasswordSetup = true;
    // Built after initialize(), so the gateway was not there when the client's events happened;
    // replayTo() has to make up for them.
    SupabaseAuthGateway gateway(rig.client, rig.sessionStorage, options);
    int recoveries = 0;
    std::optional<bool> session;
    // The results are compared straight afterwards, with no event loop in between, so both
    // callbacks must have run before replayTo() returns.
    gateway.replayTo([&](bool value) { session = value; }, [&] { ++recoveries; });
    QCOMPARE(recoveries, recoveryRequests);
    QCOMPARE(session, std::optional<bool>(true));
}

void AuthClientStartTest::refusedSetupLinkLeavesNoSession()
{
    StartRig rig;
    rig.storeSessionOfA(start.addSecs(3600));
    const QUrl link(QStringLiteral("orbalend://auth-callback#error=access_denied&error_code=otp_expired"
                                   "&error_description=Email+link+is+invalid+or+has+expired"));
    // The link's error does not make initialize() fail; it shows in the missing session.
    QVERIFY(await(rig.client.initialize(link)).ok());
    // A used link must not leave the earlier user's session for the set-up page.
    QVERIFY(!rig.client.currentSession());
    QVERIFY(!rig.store.entries().contains(sessionKey));
    // The error is read from the link itself: neither the user address nor a refresh of the stored
    // session may be called.
    QVERIFY(rig.server.requests().isEmpty());
}

void AuthClientStartTest::linkTokenTheServiceRefusesLeavesNoSession()
{
    StartRig rig;
    rig.server.on("GET", QStringLiteral("/auth/v1/user"), [](const Request &) {
        return Answer::json(401, Json{{"code", 401}, {"error_code", "bad_jwt"}, {"msg", "invalid JWT"}});
    });
    QVERIFY(await(rig.client.initialize(setupLink(QStringLiteral("recovery")))).ok());
    QVERIFY(!rig.client.currentSession());
    // The link said "recovery", but since its token was refused the last event must not be
    // PasswordRecovery.
    QCOMPARE(rig.client.lastEvent(), std::optional<AuthEventKind>(AuthEventKind::InitialSession));
}

QTEST_GUILESS_MAIN(AuthClientStartTest)
#include "auth_client_start_test.moc"
