/*
 * Signs and checks the JWTs that signed-in users present, and makes and compares the publishable
 * key signed with the same secret. A check runs in stages: verifyJwt settles form, algorithm and
 * signature, then audience, required claims and expiry are tested in that order, and the first
 * failure is the one reported. Claims are copied out after the last test, so a failed check
 * carries only default claims. The current time is a parameter; no clock is read here.
 */
#include "server/auth/access_token.h"

#include "server/auth/jwt.h"
#include "server/auth/sodium_runtime.h"

#include <sodium.h>

namespace auth {

namespace {

constexpr const char *kAudience = "authenticated";

std::optional<qint64> integerClaim(const Json &payload, const char *name)
{
    const auto it = payload.find(name);
    // A quoted number or a float such as 4600.0 counts as missing. Without the type test, get
    // would throw on a string instead of letting the caller answer Claims.
    if (it == payload.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<qint64>();
}

std::optional<QString> textClaim(const Json &payload, const char *name)
{
    const auto it = payload.find(name);
    if (it == payload.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

bool audienceMatches(const Json &payload)
{
    const auto it = payload.find("aud");
    if (it == payload.end())
        return false;
    if (it->is_string())
        return it->get<std::string>() == kAudience;
    // JWT allows "aud" to be one string or a list. One matching entry is enough, and entries that
    // are not strings are skipped.
    if (it->is_array()) {
        for (const Json &entry : *it)
            if (entry.is_string() && entry.get<std::string>() == kAudience)
                return true;
    }
    return false;
}

} // namespace

QByteArray issueAccessToken(const AccessClaims &claims, QByteArrayView secret)
{
    // Nothing is derived here: the caller must already have set expiresAt, for example 4600 for a
    // token issued at 1000 with the 3600 second lifetime.
    const Json payload = {
        {"sub", claims.userId.toStdString()},
        {"email", claims.email.toStdString()},
        {"role", "authenticated"},
        {"aud", kAudience},
        {"sid", claims.sessionId.toStdString()},
        {"iat", claims.issuedAt},
        {"exp", claims.expiresAt},
    };
    return signJwt(payload, secret);
}

AccessTokenCheck verifyAccessToken(QByteArrayView token, QByteArrayView secret, qint64 nowSeconds)
{
    AccessTokenCheck check;
    const JwtCheck envelope = verifyJwt(token, secret);
    switch (envelope.failure) {
    case JwtFailure::None:
        break;
    case JwtFailure::Malformed:
        check.failure = AccessTokenFailure::Malformed;
        return check;
    case JwtFailure::Algorithm:
        check.failure = AccessTokenFailure::Algorithm;
        return check;
    case JwtFailure::Signature:
        check.failure = AccessTokenFailure::Signature;
        return check;
    }
    const Json &payload = envelope.payload;
    // The publishable key is signed with the same secret: the audience is
    // what keeps it from passing as a user's token.
    if (!audienceMatches(payload)) {
        check.failure = AccessTokenFailure::Audience;
        return check;
    }
    const std::optional<qint64> expiresAt = integerClaim(payload, "exp");
    const std::optional<qint64> issuedAt = integerClaim(payload, "iat");
    const std::optional<QString> userId = textClaim(payload, "sub");
    const std::optional<QString> sessionId = textClaim(payload, "sid");
    // An empty sub or sid is refused like a missing one. The e-mail is not required: without it
    // the check still succeeds and claims.email is empty.
    if (!expiresAt || !issuedAt || !userId || userId->isEmpty() || !sessionId || sessionId->isEmpty()) {
        check.failure = AccessTokenFailure::Claims;
        return check;
    }
    // The bound is exclusive: with exp 4600 the token passes at 4599 and fails at 4600.
    if (*expiresAt <= nowSeconds) {
        check.failure = AccessTokenFailure::Expired;
        return check;
    }
    check.claims.userId = *userId;
    check.claims.email = textClaim(payload, "email").value_or(QString());
    check.claims.sessionId = *sessionId;
    check.claims.issuedAt = *issuedAt;
    check.claims.expiresAt = *expiresAt;
    return check;
}

QByteArray makePublishableKey(QByteArrayView secret, qint64 issuedAtSeconds)
{
    const Json payload = {{"role", "anon"}, {"iss", "orbalend-auth"}, {"iat", issuedAtSeconds}};
    return signJwt(payload, secret);
}

bool isPublishableKey(QByteArrayView presented, QByteArrayView expected)
{
    ensureSodium();
    // sodium_memcmp reads the same number of bytes from both sides, so the lengths must agree
    // first. An empty expected key is refused because comparing zero bytes would count as a match.
    if (expected.isEmpty() || presented.size() != expected.size())
        return false;
    return sodium_memcmp(presented.data(), expected.data(), size_t(expected.size())) == 0;
}

} // namespace auth
