#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

// What the REST client needs of the signed-in session: who is signed in and
// the bearer token. Implemented by the authentication gateway; tests script it.
class AccessTokenSource
{
public:
    virtual ~AccessTokenSource() = default;

    // The signed-in user's id, or nothing when nobody is signed in.
    virtual std::optional<QString> currentUserId() const = 0;

    // The current access token, refreshed first when it has expired; nothing
    // when there is no session.
    virtual QCoro::Task<std::optional<QString>> accessToken() = 0;

    // Refreshes the session and gives the new access token. Fails with an
    // ApiFailure when it cannot; a refresh that got no answer at all reports
    // status 0, so that an offline start falls back to stored copies instead
    // of signing the user out.
    virtual QCoro::Task<QString> refreshToken() = 0;
};
