#pragma once

#include "core/api/access_token_source.h"
#include "core/domain/errors.h"

#include <QStringList>

// A signed-in session under the test's control: who is signed in, the token
// handed out, and how a refresh goes.
class ScriptedSession : public AccessTokenSource
{
public:
    std::optional<QString> userId = QStringLiteral("user-1");
    std::optional<QString> token = QStringLiteral("token-1");
    // When set, refreshing fails with this instead of handing out a new token.
    std::optional<ApiFailure> refreshFailure;
    int refreshes = 0;
    // Called while a token is handed out, e.g. to sign another user in midway.
    std::function<void()> onAccessToken;

    std::optional<QString> currentUserId() const override { return userId; }
    QCoro::Task<std::optional<QString>> accessToken() override;
    QCoro::Task<QString> refreshToken() override;
};
