#pragma once

#include "server/auth/auth_clock.h"
#include "server/auth/auth_user.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

namespace server {
class Transaction;
}

namespace auth {

// What a client holds after signing in: a short-lived access token and the
// single-use refresh token that buys the next pair.
struct TokenPair
{
    QByteArray accessToken;
    QByteArray refreshToken;
    qint64 expiresIn = 0;   // seconds
    qint64 expiresAt = 0;   // seconds since the epoch
    QString sessionId;      // the token family
};

// Who a verified access token speaks for.
struct AccessIdentity
{
    QString userId;
    QString email;
    QString sessionId;
};

enum class RefreshFailure {
    None,
    Unknown,   // never issued (or its account was removed)
    Reused,    // already exchanged: the whole family is revoked now
    Revoked,   // signed out, or its family was revoked
    Expired,
};

struct RefreshOutcome
{
    RefreshFailure failure = RefreshFailure::None;
    TokenPair tokens;   // only without failure
    AuthUser user;      // only without failure

    bool ok() const { return failure == RefreshFailure::None; }
};

// Sign-in sessions (token families, auth_sessions) and their refresh tokens
// (auth_refresh_tokens, kept only as SHA-256 digests). Every call runs inside
// the caller's transaction; outcomes are values, never exceptions, so that a
// revocation made while refusing a refresh is committed with it.
class AuthSessions
{
public:
    // Not owned; must outlive this object.
    AuthSessions(QByteArray signingSecret, std::chrono::milliseconds refreshTokenLifetime, const AuthClock &clock);

    // A new token family for `user` with its first pair.
    TokenPair issue(server::Transaction &tx, const AuthUser &user) const;

    // Signature, algorithm, expiry, audience, and a family that is still
    // alive and belongs to an existing account. Nothing for anything else.
    std::optional<AccessIdentity> verifyAccessToken(server::Transaction &tx, QByteArrayView accessToken) const;
    // The token's own checks only (signature, algorithm, expiry, audience),
    // without the database: who it claims to be ("email" as signed). A
    // caller must still know the family to be alive (see CallerCache).
    std::optional<AccessIdentity> checkAccessToken(QByteArrayView accessToken) const;

    // Exchanges a refresh token for a new pair of the same family. A token
    // that was exchanged before revokes its family: somebody else holds a copy.
    RefreshOutcome refresh(server::Transaction &tx, QByteArrayView refreshToken) const;

    void revokeSession(server::Transaction &tx, const QString &sessionId) const;
    void revokeAllOfUser(server::Transaction &tx, const QString &userId) const;
    // Every family of the user except `keptSessionId`.
    void revokeOthersOfUser(server::Transaction &tx, const QString &userId, const QString &keptSessionId) const;

private:
    TokenPair continueFamily(server::Transaction &tx, const AuthUser &user, const QString &sessionId) const;

    QByteArray m_signingSecret;
    std::chrono::milliseconds m_refreshTokenLifetime;
    const AuthClock &m_clock;
};

} // namespace auth
