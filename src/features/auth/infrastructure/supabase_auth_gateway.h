#pragma once

#include "features/auth/application/auth_gateway.h"
#include "features/auth/infrastructure/auth_client.h"

#include <QUrl>
#include <chrono>

class AuthSessionStorage;

struct SupabaseAuthGatewayOptions
{
    // Where password e-mails lead back to; the service's default when none.
    std::optional<QString> recoveryRedirect;
    // The application was opened from an invitation or recovery link.
    bool launchedForPasswordSetup = false;
    // How long a password set-up waits for the link's session to arrive.
    std::chrono::milliseconds callbackSessionWait = std::chrono::seconds(12);
};

// The authentication gateway over our client of the service: turns the
// service's refusals into the user's words and its session events into the
// two streams the session service follows. Keeps no session of its own.
class SupabaseAuthGateway final : public AuthGateway
{
    Q_OBJECT

public:
    // `client` and `sessionStorage` are not owned and must outlive the gateway.
    SupabaseAuthGateway(AuthClient &client, AuthSessionStorage &sessionStorage,
                        SupabaseAuthGatewayOptions options, QObject *parent = nullptr);

    QCoro::Task<> login(QString email, QString password) override;
    QCoro::Task<> logout() override;
    QCoro::Task<> recoverPassword(QString email) override;
    QCoro::Task<> updatePassword(QString password) override;
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword) override;
    QCoro::Task<> adoptSession(QString refreshToken) override;

    std::optional<QString> currentUserId() const override;
    QCoro::Task<std::optional<QString>> accessToken() override;
    QCoro::Task<QString> refreshToken() override;

    bool hasSession() const override;
    void replayTo(const std::function<void(bool)> &onSession,
                  const std::function<void()> &onPasswordRecovery) const override;

    // Whether an address is an invitation or password-recovery link.
    static bool isPasswordSetupUri(const QUrl &address);

private:
    void onClientEvent(AuthEventKind kind);
    QCoro::Task<> waitForCallbackSession();

    AuthClient &m_client;
    AuthSessionStorage &m_sessionStorage;
    SupabaseAuthGatewayOptions m_options;
};
