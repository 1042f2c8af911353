#pragma once

#include "core/api/guest_repository.h"
#include "core/domain/json.h"

#include <QObject>
#include <QPointer>
#include <optional>

class AuthGateway;
class ReliableRepository;
class Repository;

// Who is signed in. Restores and verifies the stored session at start-up,
// signs users in and out, enters the read-only guest mode, registers the
// first user of a new institution, sends recovery e-mails, completes the
// password of an invitation or recovery link and changes the password. Its
// central datum is the profile the backend answers for "/me", accepted only
// for an active user of one of the four roles.
//
// `changed()` is emitted synchronously on every transition (sign-in,
// sign-out, guest, set-up mode), and by a re-read of "/me" only when the
// user's id or role changed.
class SessionService : public QObject
{
    Q_OBJECT

public:
    // `gateway` and `api` are not owned and must outlive the service.
    SessionService(AuthGateway &gateway, ReliableRepository &api, QObject *parent = nullptr);

    QCoro::Task<> restore();
    QCoro::Task<> verify();
    QCoro::Task<> login(QString email, QString password);
    QCoro::Task<> logout();
    QCoro::Task<> registerInstitution(QString managerName, QString managerEmail, QString password,
                                      QString organizationName);
    QCoro::Task<> recoverPassword(QString email);
    QCoro::Task<> updatePassword(QString password);
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword);
    void enterGuest();
    // A guest's profile edits live on this device for the session only: the
    // keys of `changes` replace the guest profile's. Nothing for a signed-in user.
    void mergeGuestProfile(const Json &changes);
    // Stops following the gateway and closes the HTTP client; nothing is
    // announced afterwards.
    void dispose();

    // The guest repository while the guest profile is active, else the REST client.
    Repository &activeRepository();

    const std::optional<Json> &profile() const { return m_profile; }
    bool passwordRecovery() const { return m_passwordRecovery; }

    // The idempotency key of a first registration: a random version-4 UUID,
    // kept until the registration is confirmed so that a resend reuses it.
    QString newRegistrationKey();

    static Json guestProfile();

signals:
    void changed();

private:
    void onSessionChanged(bool hasSession);
    void onPasswordRecovery();
    // Signs out of the authentication service when asked, then forgets the
    // profile and tells the root, even when the service refused.
    QCoro::Task<> endSession(bool signOutOfService);
    void clearProfile();
    void announce();
    bool isGuest() const;

    AuthGateway &m_gateway;
    ReliableRepository &m_api;
    GuestRepository m_guest;
    std::optional<Json> m_profile;
    bool m_passwordRecovery = false;
    std::optional<QString> m_clientOperationId;
    // Moves on every change of who is signed in, so that an answer for an
    // earlier user never lands on the current one.
    int m_identityGeneration = 0;
    // Sign-outs of this service still waiting for the gateway.
    int m_signingOut = 0;
    bool m_disposed = false;
};
