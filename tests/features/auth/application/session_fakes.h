#pragma once

#include "core/api/api_transport.h"
#include "features/auth/application/auth_gateway.h"

#include <QList>
#include <QStringList>
#include <functional>

// A gateway whose session and answers the test sets by hand.
class FakeGateway final : public AuthGateway
{
    Q_OBJECT

public:
    QCoro::Task<> login(QString email, QString password) override;
    QCoro::Task<> logout() override;
    QCoro::Task<> recoverPassword(QString email) override;
    QCoro::Task<> updatePassword(QString password) override;
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword) override;
    QCoro::Task<> adoptSession(QString refreshToken) override;
    std::optional<QString> currentUserId() const override { return userId; }
    QCoro::Task<std::optional<QString>> accessToken() override;
    QCoro::Task<QString> refreshToken() override;
    bool hasSession() const override { return userId.has_value(); }
    void replayTo(const std::function<void(bool)> &onSession,
                  const std::function<void()> &onPasswordRecovery) const override;

    std::optional<QString> userId;
    std::optional<QString> token = QStringLiteral("access-token");
    // Thrown by the next call of that name, when set.
    std::exception_ptr loginFailure;
    std::exception_ptr logoutFailure;
    bool launchedForPasswordSetup = false;
    // The user a successful login or adoption signs in.
    QString userAfterSignIn = QStringLiteral("u-1");
    // Every call, as "name(arguments)".
    QStringList calls;
};

// A transport that answers from a function and records every request.
class ScriptedTransport final : public ApiTransport
{
public:
    struct Sent
    {
        QString method;
        QString path;
        std::optional<Json> body;
    };
    // Returns the answer or throws.
    using Answerer = std::function<Json(const Sent &)>;

    QCoro::Task<Json> request(QString method, QString path, std::optional<Json> body = std::nullopt,
                              QString idempotencyKey = {},
                              std::optional<QString> expectedUser = std::nullopt) override;
    QCoro::Task<QByteArray> requestBytes(QString path) override;
    QCoro::Task<Json> requestPublic(QString method, QString path, Json body) override;
    void close() override { closed = true; }

    Answerer answer;
    QList<Sent> sent;
    bool closed = false;
};

// A "/me" answer.
Json meAnswer(const QString &id, const Json &role, bool active = true, const QString &name = QStringLiteral("Ana"));
