#pragma once

#include "core/api/tls_configuration.h"
#include "features/auth/infrastructure/auth_session.h"

#include <QFuture>
#include <QPromise>
#include <QObject>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <QCoroTask>
#include <chrono>
#include <memory>
#include <optional>

class AuthSessionStorage;
class Clock;
class PkceStorage;
class QNetworkAccessManager;

// What happened to the client's session.
enum class AuthEventKind { InitialSession, SignedIn, SignedOut, TokenRefreshed, UserUpdated, PasswordRecovery };

struct AuthClientOptions
{
    // The authentication service's address; its routes live under "/auth/v1".
    QUrl url;
    // The publishable key, sent as "apikey" with every call.
    QString apiKey;
    // Certificate authorities trusted for the service; verification stays on.
    TlsSettings tls;
    std::chrono::milliseconds timeout = std::chrono::seconds(25);
    // Refresh the session on a timer before it runs out.
    bool autoRefreshToken = true;
    // After a refresh that got no answer, the timer tries again this much later.
    std::chrono::milliseconds refreshRetryDelay = std::chrono::seconds(30);
};

// Our client of the authentication service's REST protocol: password sign-in,
// token refresh, recovery e-mails, the current user, sign-out. It holds the
// session, persists it through the storage on every change, refreshes it on
// its own, and reports each change as an event; the latest event stays
// readable for listeners that come later.
//
// Failures: a refusal of the service is an AuthServiceError; no answer at all
// is ApiFailure("Servidor indisponível.", 0) or, on a time-out,
// ApiFailure("Sem resposta do servidor.", 0).
class AuthClient : public QObject
{
    Q_OBJECT

public:
    // `sessionStorage`, `pkceStorage` and `clock` are not owned and must
    // outlive the client.
    AuthClient(AuthClientOptions options, AuthSessionStorage &sessionStorage, PkceStorage &pkceStorage,
               const Clock &clock, QObject *parent = nullptr);
    ~AuthClient() override;

    // Restores the persisted session (refreshing it when it has run out; a
    // session the service refuses is forgotten, one that cannot be refreshed
    // for want of an answer is kept). With a set-up link the persisted session
    // is forgotten first and the link's own session, if it has a usable one,
    // takes its place: a link never acts on someone else's session.
    QCoro::Task<> initialize(std::optional<QUrl> setupLink = std::nullopt);

    QCoro::Task<> signInWithPassword(QString email, QString password);
    // Forgets the session here first, then tells the service; the service's
    // answer that the token is already gone (401, 404) is no failure.
    QCoro::Task<> signOut();
    QCoro::Task<> resetPasswordForEmail(QString email, std::optional<QString> redirectTo);
    QCoro::Task<> updatePassword(QString password);
    // Adopts the session that a refresh token stands for.
    QCoro::Task<> setSession(QString refreshToken);
    // Refreshes the held session. Concurrent callers share one exchange: a
    // refresh token is good for one use only.
    QCoro::Task<> refreshSession();

    const std::optional<AuthSession> &currentSession() const { return m_session; }
    std::optional<AuthUser> currentUser() const;
    bool isExpired(const AuthSession &session) const;
    std::optional<AuthEventKind> lastEvent() const { return m_lastEvent; }

    // Stops the refresh timer and fails every exchange in flight; used when the
    // session that owns the client ends.
    void close();

signals:
    void authStateChanged(AuthEventKind kind);

private:
    struct Liveness;

    QCoro::Task<Json> call(QByteArray verb, QString pathAndQuery, std::optional<Json> body,
                           std::optional<QString> bearer);
    QCoro::Task<> settleRefresh(std::shared_ptr<QPromise<void>> promise, QString refreshToken);
    QCoro::Task<> runRefresh(QString refreshToken);
    QCoro::Task<> adoptLink(QUrl link);
    QCoro::Task<QString> validAccessToken();
    QCoro::Task<> store(AuthSession session, AuthEventKind kind);
    QCoro::Task<> forget(AuthEventKind kind);
    QCoro::Task<> persist();
    void announce(AuthEventKind kind);
    void scheduleRefresh();
    QCoro::Task<> refreshOnTimer();

    AuthClientOptions m_options;
    AuthSessionStorage &m_sessionStorage;
    PkceStorage &m_pkceStorage;
    const Clock &m_clock;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::optional<AuthSession> m_session;
    std::optional<AuthEventKind> m_lastEvent;
    std::optional<QFuture<void>> m_refreshInFlight;
    QTimer m_refreshTimer;
    std::shared_ptr<Liveness> m_liveness;
};
