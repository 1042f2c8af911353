#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The bearer tokens of signed-in users and the installation's publishable
// key, both JWTs signed with the installation secret.
namespace auth {

inline constexpr qint64 kAccessTokenLifetimeSeconds = 3600;

struct AccessClaims
{
    QString userId;      // "sub": the auth user's id
    QString email;
    QString sessionId;   // "sid": the token family the token belongs to
    qint64 issuedAt = 0; // "iat", seconds since the epoch
    qint64 expiresAt = 0;// "exp" = iat + kAccessTokenLifetimeSeconds

    bool operator==(const AccessClaims &) const = default;
};

// Claims sub, email, role "authenticated", aud "authenticated", sid, iat, exp.
QByteArray issueAccessToken(const AccessClaims &claims, QByteArrayView secret);

enum class AccessTokenFailure {
    None,
    Malformed,
    Algorithm,
    Signature,
    Expired,
    Audience,   // not meant for signed-in users (e.g. the publishable key)
    Claims,     // sub, sid, iat or exp missing or of the wrong type
};

struct AccessTokenCheck
{
    AccessTokenFailure failure = AccessTokenFailure::None;
    AccessClaims claims;   // only when failure is None

    bool ok() const { return failure == AccessTokenFailure::None; }
};

// Signature, algorithm, expiry (exp must lie after `nowSeconds`) and
// audience. Whether the token family is still alive is the store's part.
AccessTokenCheck verifyAccessToken(QByteArrayView token, QByteArrayView secret, qint64 nowSeconds);

// {"role":"anon","iss":"orbalend-auth","iat":…}, signed with the secret.
QByteArray makePublishableKey(QByteArrayView secret, qint64 issuedAtSeconds);

// Whether `presented` is the installation's key, compared in constant time.
bool isPublishableKey(QByteArrayView presented, QByteArrayView expected);

} // namespace auth
