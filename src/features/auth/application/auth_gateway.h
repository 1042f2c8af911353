#pragma once

#include "core/api/access_token_source.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// The application's one contact with the authentication service, as the
// session service sees it. Every failure is an ApiFailure in the user's words
// (status 0 when no answer came), except failures of the device's own stores.
//
// Besides the operations it reports two streams as signals. A listener that
// connects late asks `replayTo` for what it has missed: the latest session
// value, and the recovery requests already due.
class AuthGateway : public QObject, public AccessTokenSource
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QCoro::Task<> login(QString email, QString password) = 0;
    // A failed sign-out still removes the stored session, then fails.
    virtual QCoro::Task<> logout() = 0;
    virtual QCoro::Task<> recoverPassword(QString email) = 0;
    // The new password of the user of an invitation or recovery link.
    virtual QCoro::Task<> updatePassword(QString password) = 0;
    // Checks the current password by signing in again, then sets the new one.
    virtual QCoro::Task<> changePassword(QString currentPassword, QString newPassword) = 0;
    // Takes over the session a refresh token stands for (after registration).
    virtual QCoro::Task<> adoptSession(QString refreshToken) = 0;

    virtual bool hasSession() const = 0;

    virtual void replayTo(const std::function<void(bool)> &onSession,
                          const std::function<void()> &onPasswordRecovery) const = 0;

signals:
    // False when the user signed out or the session is gone; true while one is held.
    void sessionChanged(bool hasSession);
    // The password set-up page is due.
    void passwordRecoveryRequested();
};
