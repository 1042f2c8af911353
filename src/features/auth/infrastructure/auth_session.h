#pragma once

#include "core/domain/json.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

// The signed-in user as the authentication service describes it.
struct AuthUser
{
    QString id;
    QString email;
    Json raw = Json::object();

    // Nothing unless the object carries a non-empty "id".
    static std::optional<AuthUser> fromJson(const Json &user);
};

// One session of the authentication service: the token pair, when the access
// token runs out, and the user it belongs to.
struct AuthSession
{
    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt;   // UTC
    AuthUser user;

    // A session is treated as expired a little before its end, so that a
    // request never leaves with a token that runs out on the way.
    static constexpr std::chrono::seconds expiryMargin{30};

    bool isExpired(const QDateTime &nowUtc) const;

    // From a token answer (or the persisted form, which is one): both tokens
    // and a user with an id are required; the end is "expires_at" (seconds
    // since 1970) or, without it, now + "expires_in". Nothing when the answer
    // lacks any of it.
    static std::optional<AuthSession> fromTokenAnswer(const Json &answer, const QDateTime &nowUtc);

    // The persisted form: a token answer that fromTokenAnswer reads back.
    Json toJson() const;
};
