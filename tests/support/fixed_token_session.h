#pragma once

#include "core/api/access_token_source.h"
#include "core/domain/errors.h"

#include <QString>
#include <optional>

namespace testing_support {

// A member signed in once, for tests that drive the client's own stack
// against the real server; a refresh is never needed within a test.
class FixedTokenSession final : public AccessTokenSource
{
public:
    FixedTokenSession(QString userId, QString token) : m_userId(std::move(userId)), m_token(std::move(token)) {}

    std::optional<QString> currentUserId() const override { return m_userId; }
    QCoro::Task<std::optional<QString>> accessToken() override
    {
        const std::optional<QString> token = m_token;
        co_return token;
    }
    QCoro::Task<QString> refreshToken() override
    {
        throw ApiFailure(QStringLiteral("A sua sessão expirou."), 401);
        co_return QString();
    }

private:
    QString m_userId;
    QString m_token;
};

} // namespace testing_support
