/*
 * Turns the token answers of the authentication service into sessions and sessions back into JSON,
 * so that one reader serves both fresh answers and saved sessions.
 */
#include "features/auth/infrastructure/auth_session.h"

#include "core/domain/json_reading.h"

std::optional<AuthUser> AuthUser::fromJson(const Json &user)
{
    if (!user.is_object())
        return std::nullopt;
    const QString id = readText(user, "id").trimmed();
    if (id.isEmpty())
        return std::nullopt;
    return AuthUser{id, readText(user, "email").trimmed(), user};
}

bool AuthSession::isExpired(const QDateTime &nowUtc) const
{
    // An end that is not a valid time counts as expired. With the margin of 30 seconds, an end at
    // 12:00:00 makes the session expired from 11:59:30 on.
    return !expiresAt.isValid() || nowUtc.addSecs(expiryMargin.count()) >= expiresAt;
}

std::optional<AuthSession> AuthSession::fromTokenAnswer(const Json &answer, const QDateTime &nowUtc)
{
    if (!answer.is_object())
        return std::nullopt;
    const QString access = readText(answer, "access_token");
    const QString refresh = readText(answer, "refresh_token");
    if (access.isEmpty() || refresh.isEmpty())
        return std::nullopt;
    const std::optional<AuthUser> user = AuthUser::fromJson(fieldOf(answer, "user"));
    if (!user)
        return std::nullopt;
    QDateTime expiresAt;
    // The absolute end wins when both are present. toJson writes only that one, so a saved session
    // keeps its end instead of gaining a new one counted from nowUtc.
    if (const auto at = readWhole(answer, "expires_at"))
        expiresAt = QDateTime::fromSecsSinceEpoch(*at, Qt::UTC);
    else if (const auto in = readWhole(answer, "expires_in"))
        expiresAt = nowUtc.addSecs(*in);
    else
        return std::nullopt;
    return AuthSession{access, refresh, expiresAt.toUTC(), *user};
}

Json AuthSession::toJson() const
{
    // The user goes out as it was received, so fields that AuthUser does not read survive a save.
    return Json{
        {"access_token", accessToken.toStdString()},
        {"token_type", "bearer"},
        {"expires_at", expiresAt.toSecsSinceEpoch()},
        {"refresh_token", refreshToken.toStdString()},
        {"user", user.raw},
    };
}
