/*
 * Issues, checks, rotates and revokes the tokens of sign-in sessions. A session row is the family:
 * issue() creates it, and both issue() and refresh() end in continueFamily(), which stores a new
 * refresh token and signs a matching access token. Revoking only sets revoked_at on the session
 * row; verifyAccessToken() and refresh() read that column, so one update stops both kinds of
 * token. The object's own state is fixed at construction, and everything that changes lives in the
 * caller's transaction.
 */
#include "server/auth/auth_sessions.h"

#include "server/auth/access_token.h"
#include "server/storage/utc_time.h"
#include "server/auth/auth_user_rows.h"
#include "server/auth/opaque_token.h"
#include "server/storage/transaction.h"

#include <QUuid>

namespace auth {

AuthSessions::AuthSessions(QByteArray signingSecret, std::chrono::milliseconds refreshTokenLifetime,
                           const AuthClock &clock)
    : m_signingSecret(std::move(signingSecret))
    , m_refreshTokenLifetime(refreshTokenLifetime)
    , m_clock(clock)
{
}

TokenPair AuthSessions::issue(server::Transaction &tx, const AuthUser &user) const
{
    const QString sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString now = server::utcText(m_clock.now());
    // The session row goes in first, because the refresh token row that continueFamily() adds
    // refers to it.
    tx.exec(QStringLiteral("INSERT INTO auth_sessions (id, user_id, created_at) VALUES (?, ?, ?)"),
            {sessionId, user.id, now});
    tx.exec(QStringLiteral("UPDATE auth_users SET last_sign_in_at = ? WHERE id = ?"), {now, user.id});
    return continueFamily(tx, user, sessionId);
}

TokenPair AuthSessions::continueFamily(server::Transaction &tx, const AuthUser &user, const QString &sessionId) const
{
    // One clock reading serves the stored expiry, the cleanup and the claims, so they cannot drift
    // apart within a pair.
    const QDateTime now = m_clock.now();
    TokenPair pair;
    pair.sessionId = sessionId;
    pair.refreshToken = newOpaqueToken();
    // Only the digest is stored; the token itself leaves in the returned pair and cannot be read
    // back later. With a lifetime of 30 days, a token made on 1 March at 10:00 UTC expires on 31
    // March at 10:00 UTC.
    tx.exec(QStringLiteral("INSERT INTO auth_refresh_tokens (token_hash, session_id, created_at, expires_at) "
                           "VALUES (?, ?, ?, ?)"),
            {QString::fromLatin1(tokenDigest(pair.refreshToken)), sessionId, server::utcText(now),
             server::utcText(now.addMSecs(m_refreshTokenLifetime.count()))});
    // Spent tokens are kept to catch their reuse, but only as long as they
    // could have been used at all.
    tx.exec(QStringLiteral("DELETE FROM auth_refresh_tokens WHERE session_id = ? AND expires_at < ?"),
            {sessionId, server::utcText(now)});

    AccessClaims claims;
    claims.userId = user.id;
    claims.email = user.email;
    claims.sessionId = sessionId;
    claims.issuedAt = now.toSecsSinceEpoch();
    // If the lifetime were 3600 seconds, a token issued at second 1000 would expire at 4600. The
    // pair repeats this same value, so the client's expiry matches the signed one.
    claims.expiresAt = claims.issuedAt + kAccessTokenLifetimeSeconds;
    pair.accessToken = issueAccessToken(claims, m_signingSecret);
    pair.expiresIn = kAccessTokenLifetimeSeconds;
    pair.expiresAt = claims.expiresAt;
    return pair;
}

std::optional<AccessIdentity> AuthSessions::verifyAccessToken(server::Transaction &tx,
                                                              QByteArrayView accessToken) const
{
    // The token's own checks come first, so the database is asked only about tokens that passed
    // them. The auth:: prefix is needed because this method hides the free function of the same
    // name.
    const AccessTokenCheck check = auth::verifyAccessToken(accessToken, m_signingSecret, m_clock.nowSeconds());
    if (!check.ok())
        return std::nullopt;
    const auto session = tx.one(QStringLiteral("SELECT s.user_id, s.revoked_at, u.email FROM auth_sessions s "
                                               "JOIN auth_users u ON u.id = s.user_id WHERE s.id = ?"),
                                {check.claims.sessionId});
    // No row means that the session or, through the join, its account is gone. The user id must
    // also match, so a token cannot pair one user with another user's session.
    if (!session || !session->isNull(QStringLiteral("revoked_at"))
        || session->text(QStringLiteral("user_id")) != check.claims.userId)
        return std::nullopt;
    // The address in the token may be older than the account's current one.
    return AccessIdentity{check.claims.userId, session->text(QStringLiteral("email")), check.claims.sessionId};
}

std::optional<AccessIdentity> AuthSessions::checkAccessToken(QByteArrayView accessToken) const
{
    // revoked_at is not read here, so a token of a signed-out session still passes until it
    // expires.
    const AccessTokenCheck check = auth::verifyAccessToken(accessToken, m_signingSecret, m_clock.nowSeconds());
    if (!check.ok())
        return std::nullopt;
    return AccessIdentity{check.claims.userId, check.claims.email, check.claims.sessionId};
}

// The order of the checks decides both the reported failure and the side effects: a revoked family
// is reported before reuse, and reuse before expiry. Up to the conditional update nothing is
// written except a revocation on reuse.
RefreshOutcome AuthSessions::refresh(server::Transaction &tx, QByteArrayView refreshToken) const
{
    RefreshOutcome outcome;
    if (refreshToken.isEmpty()) {
        outcome.failure = RefreshFailure::Unknown;
        return outcome;
    }
    // Tokens are stored as digests, so the presented one is hashed the same way to find its row.
    const QString digest = QString::fromLatin1(tokenDigest(refreshToken));
    const auto row = tx.one(QStringLiteral("SELECT t.session_id, t.expires_at, t.used_at, s.user_id, s.revoked_at "
                                           "FROM auth_refresh_tokens t JOIN auth_sessions s ON s.id = t.session_id "
                                           "WHERE t.token_hash = ?"),
                            {digest});
    if (!row) {
        outcome.failure = RefreshFailure::Unknown;
        return outcome;
    }
    const QString sessionId = row->text(QStringLiteral("session_id"));
    const QString userId = row->text(QStringLiteral("user_id"));
    if (!row->isNull(QStringLiteral("revoked_at"))) {
        outcome.failure = RefreshFailure::Revoked;
        return outcome;
    }
    const QString now = server::utcText(m_clock.now());
    // Tested before the expiry, so a spent token that has also expired still revokes its family as
    // long as its row exists.
    if (!row->isNull(QStringLiteral("used_at"))) {
        revokeSession(tx, sessionId);
        outcome.failure = RefreshFailure::Reused;
        return outcome;
    }
    // The times are compared as text, which relies on utcText() giving a form that sorts by time.
    // A token whose expiry equals the current time counts as expired.
    if (row->text(QStringLiteral("expires_at")) <= now) {
        outcome.failure = RefreshFailure::Expired;
        return outcome;
    }
    // Spend the token in one conditional statement: of two exchanges racing
    // with the same token only one changes the row; the other is a reuse.
    const qint64 spent = tx.exec(QStringLiteral("UPDATE auth_refresh_tokens SET used_at = ? "
                                                "WHERE token_hash = ? AND used_at IS NULL"),
                                 {now, digest});
    // Zero changed rows means that another exchange spent the token after the row was read above.
    if (spent != 1) {
        revokeSession(tx, sessionId);
        outcome.failure = RefreshFailure::Reused;
        return outcome;
    }
    std::optional<AuthUser> user = loadAuthUser(tx, userId);
    // The query above joins only the session, so a missing account is first noticed here, when the
    // token has already been marked as used in this transaction.
    if (!user) {
        outcome.failure = RefreshFailure::Unknown;
        return outcome;
    }
    tx.exec(QStringLiteral("UPDATE auth_sessions SET refreshed_at = ? WHERE id = ?"), {now, sessionId});
    outcome.tokens = continueFamily(tx, *user, sessionId);
    // Moved only after continueFamily() has read the user for the claims.
    outcome.user = std::move(*user);
    return outcome;
}

void AuthSessions::revokeSession(server::Transaction &tx, const QString &sessionId) const
{
    // The condition on revoked_at keeps the time of the first revocation; revoking again changes
    // nothing.
    tx.exec(QStringLiteral("UPDATE auth_sessions SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL"),
            {server::utcText(m_clock.now()), sessionId});
}

void AuthSessions::revokeAllOfUser(server::Transaction &tx, const QString &userId) const
{
    // The refresh tokens stay in their table; refresh() refuses them because it reads revoked_at
    // from the session they belong to.
    tx.exec(QStringLiteral("UPDATE auth_sessions SET revoked_at = ? WHERE user_id = ? AND revoked_at IS NULL"),
            {server::utcText(m_clock.now()), userId});
}

void AuthSessions::revokeOthersOfUser(server::Transaction &tx, const QString &userId,
                                      const QString &keptSessionId) const
{
    tx.exec(QStringLiteral("UPDATE auth_sessions SET revoked_at = ? "
                           "WHERE user_id = ? AND id <> ? AND revoked_at IS NULL"),
            {server::utcText(m_clock.now()), userId, keptSessionId});
}

} // namespace auth
