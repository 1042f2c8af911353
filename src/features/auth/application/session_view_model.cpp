/*
 * Gives the workspace one session object that holds no session data of its own. Actions and reads
 * go straight to the session service, and the service's changed() is passed on as this object's
 * signal, so listeners read the new state back through the same accessors.
 */
#include "features/auth/application/session_view_model.h"

#include "core/domain/json_reading.h"
#include "features/auth/application/session_service.h"

// Parsed from the current profile at each call, so it needs no refresh after a change. The guest
// profile yields the operator role.
WorkspaceRole WorkspaceSession::workspaceRole() const
{
    const std::optional<Json> &current = profile();
    if (!current)
        return WorkspaceRole::None;
    return parseWorkspaceRole(fieldOf(*current, "role"));
}

AppSession::AppSession(SessionService &service, QObject *parent) : WorkspaceSession(parent), m_service(service)
{
    // Signal to signal: listeners here run while the service is still emitting.
    connect(&m_service, &SessionService::changed, this, &WorkspaceSession::changed);
}

Repository &AppSession::api() { return m_service.activeRepository(); }

const std::optional<Json> &AppSession::profile() const { return m_service.profile(); }

bool AppSession::passwordRecovery() const { return m_service.passwordRecovery(); }

QCoro::Task<> AppSession::verify() { return m_service.verify(); }

QCoro::Task<> AppSession::logout() { return m_service.logout(); }

void AppSession::mergeGuestProfile(const Json &changes) { m_service.mergeGuestProfile(changes); }

QCoro::Task<> AppSession::changePassword(QString currentPassword, QString newPassword)
{
    // The task is returned without being awaited here. The strings are moved into the service's
    // by-value parameters, so they outlive this call.
    return m_service.changePassword(std::move(currentPassword), std::move(newPassword));
}

QCoro::Task<> AppSession::login(QString email, QString password)
{
    return m_service.login(std::move(email), std::move(password));
}

QCoro::Task<> AppSession::registerInstitution(QString managerName, QString managerEmail, QString password,
                                              QString organizationName)
{
    return m_service.registerInstitution(std::move(managerName), std::move(managerEmail), std::move(password),
                                         std::move(organizationName));
}

QCoro::Task<> AppSession::recoverPassword(QString email) { return m_service.recoverPassword(std::move(email)); }

QCoro::Task<> AppSession::updatePassword(QString password) { return m_service.updatePassword(std::move(password)); }

void AppSession::enterGuest() { m_service.enterGuest(); }

void AppSession::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    // Disconnected first, so nothing the service does while closing reaches this object's
    // listeners.
    disconnect(&m_service, nullptr, this, nullptr);
    m_service.dispose();
}
