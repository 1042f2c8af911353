#include "scripted_session.h"

QCoro::Task<std::optional<QString>> ScriptedSession::accessToken()
{
    if (onAccessToken)
        onAccessToken();
    // A copy: QCoro moves from an lvalue handed to co_return.
    const std::optional<QString> current = token;
    co_return current;
}

QCoro::Task<QString> ScriptedSession::refreshToken()
{
    ++refreshes;
    if (refreshFailure)
        throw *refreshFailure;
    const QString fresh = QStringLiteral("token-%1").arg(refreshes + 1);
    token = fresh;
    co_return fresh;
}
