/*
 * Stands in for the sign-in gateway and the network in session tests. FakeGateway logs each
 * account action as text in calls, and its userId decides whether there is a session; signing in,
 * adopting a session and signing out change it before they emit sessionChanged. ScriptedTransport
 * logs each request and then asks answer for the reply.
 */
#include "session_fakes.h"

#include "core/domain/errors.h"

QCoro::Task<> FakeGateway::login(QString email, QString password)
{
    calls << QStringLiteral("login(%1,%2)").arg(email, password);
    // Exchanging with null makes the failure happen once, so a second attempt succeeds. A failed
    // login leaves userId alone and emits nothing.
    if (loginFailure)
        std::rethrow_exception(std::exchange(loginFailure, nullptr));
    userId = userAfterSignIn;
    emit sessionChanged(true);
    co_return;
}

QCoro::Task<> FakeGateway::logout()
{
    calls << QStringLiteral("logout()");
    userId.reset();
    emit sessionChanged(false);
    // Thrown after the session is cleared and announced, so the user is signed out locally even
    // when the call fails.
    if (logoutFailure)
        std::rethrow_exception(std::exchange(logoutFailure, nullptr));
    co_return;
}

QCoro::Task<> FakeGateway::recoverPassword(QString email)
{
    calls << QStringLiteral("recoverPassword(%1)").arg(email);
    co_return;
}

QCoro::Task<> FakeGateway::updatePassword(QString password)
{
    calls << QStringLiteral("updatePassword(%1)").arg(password);
    co_return;
}

QCoro::Task<> FakeGateway::changePassword(QString currentPassword, QString newPassword)
{
    calls << QStringLiteral("changePassword(%1,%2)").arg(currentPassword, newPassword);
    co_return;
}

QCoro::Task<> FakeGateway::adoptSession(QString refreshToken)
{
    calls << QStringLiteral("adoptSession(%1)").arg(refreshToken);
    userId = userAfterSignIn;
    emit sessionChanged(true);
    co_return;
}

QCoro::Task<std::optional<QString>> FakeGateway::accessToken()
{
    co_return userId ? token : std::nullopt;
}

QCoro::Task<QString> FakeGateway::refreshToken()
{
    throw ApiFailure(QStringLiteral("Sessão expirada. Entre novamente."), 401);
    // Never reached, but a co_return makes this a coroutine, so the failure arrives when the task
    // is awaited and not at the call.
    co_return QString();
}

void FakeGateway::replayTo(const std::function<void(bool)> &onSession,
                           const std::function<void()> &onPasswordRecovery) const
{
    // The recovery callback comes first, so a listener already knows about the password setup when
    // the session is reported.
    if (launchedForPasswordSetup)
        onPasswordRecovery();
    onSession(hasSession());
}

QCoro::Task<Json> ScriptedTransport::request(QString method, QString path, std::optional<Json> body, QString,
                                             std::optional<QString>)
{
    const Sent request{method, path, body};
    // Logged before the answer is computed, so a request whose answer throws is still on record.
    sent.append(request);
    co_return answer(request);
}

QCoro::Task<QByteArray> ScriptedTransport::requestBytes(QString)
{
    throw ApiFailure(QStringLiteral("not scripted"), 0);
    co_return QByteArray();
}

QCoro::Task<Json> ScriptedTransport::requestPublic(QString method, QString path, Json body)
{
    const Sent request{method, path, body};
    sent.append(request);
    co_return answer(request);
}

Json meAnswer(const QString &id, const Json &role, bool active, const QString &name)
{
    Json me = Json::object();
    me["id"] = id.toStdString();
    me["name"] = name.toStdString();
    me["email"] = "ana@caixa.co.mz";
    me["role"] = role;
    me["active"] = active;
    me["organization_id"] = "0b5e7c31-9a2d-4f6e-8c1b-3d4e5f6a7b8c";
    return me;
}
