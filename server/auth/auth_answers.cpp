/*
 * Turns accounts, token pairs and errors into the JSON objects that clients read, without changing
 * its inputs. tokenAnswer nests the result of userAnswer, so a change to the account's shape
 * reaches both answers.
 */
#include "server/auth/auth_answers.h"

#include "server/storage/utc_time.h"

namespace auth {

namespace {

Json instantOrNull(const std::optional<QDateTime> &instant)
{
    // An unset instant becomes JSON null, so email_confirmed_at is still present for an
    // unconfirmed account.
    if (!instant)
        return nullptr;
    return server::utcText(*instant).toStdString();
}

} // namespace

Json userAnswer(const AuthUser &user)
{
    // app_metadata needs Json::object(): a bare {} would be written as null instead of an empty
    // object.
    return {
        {"id", user.id.toStdString()},
        {"aud", "authenticated"},
        {"role", "authenticated"},
        {"email", user.email.toStdString()},
        {"email_confirmed_at", instantOrNull(user.emailConfirmedAt)},
        {"created_at", server::utcText(user.createdAt).toStdString()},
        {"updated_at", server::utcText(user.updatedAt).toStdString()},
        {"app_metadata", Json::object()},
        {"user_metadata", {{"name", user.name.toStdString()}}},
    };
}

Json tokenAnswer(const TokenPair &tokens, const AuthUser &user)
{
    return {
        {"access_token", tokens.accessToken.toStdString()},
        {"token_type", "bearer"},
        {"expires_in", tokens.expiresIn},
        {"expires_at", tokens.expiresAt},
        {"refresh_token", tokens.refreshToken.toStdString()},
        {"user", userAnswer(user)},
    };
}

Json errorAnswer(int status, const char *errorCode, const QString &message)
{
    return {{"code", status}, {"error_code", errorCode}, {"msg", message.toStdString()}};
}

} // namespace auth
