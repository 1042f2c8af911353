#pragma once

#include "core/domain/json.h"
#include "features/auth/domain/workspace_role.h"

#include <QCoroTask>
#include <QObject>
#include <optional>

class Repository;
class SessionService;

// The signed-in session as the workspace sees it: a change notifier over the
// profile, the set-up flag and the session's actions.
class WorkspaceSession : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The repository every screen reads and writes through.
    virtual Repository &api() = 0;
    virtual const std::optional<Json> &profile() const = 0;
    virtual bool passwordRecovery() const = 0;

    virtual QCoro::Task<> verify() = 0;
    virtual QCoro::Task<> logout() = 0;
    virtual QCoro::Task<> changePassword(QString currentPassword, QString newPassword) = 0;
    // Keeps a guest's profile edits in memory for this session; a session
    // that has no guest profile ignores it.
    virtual void mergeGuestProfile(const Json &) {}

    // None while signed out.
    WorkspaceRole workspaceRole() const;
    bool manager() const { return workspaceRole() == WorkspaceRole::Manager; }
    bool analyst() const { return workspaceRole() == WorkspaceRole::Analyst; }

signals:
    void changed();
};

// The application's session object, handed to the root view and from there
// to every screen. Forwards to the session service and notifies its
// listeners on every change the service announces.
class AppSession final : public WorkspaceSession
{
    Q_OBJECT

public:
    // `service` is not owned and must outlive this object (or its dispose).
    explicit AppSession(SessionService &service, QObject *parent = nullptr);

    Repository &api() override;
    const std::optional<Json> &profile() const override;
    bool passwordRecovery() const override;

    QCoro::Task<> verify() override;
    QCoro::Task<> logout() override;
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword) override;
    void mergeGuestProfile(const Json &changes) override;
    QCoro::Task<> login(QString email, QString password);
    QCoro::Task<> registerInstitution(QString managerName, QString managerEmail, QString password,
                                      QString organizationName);
    QCoro::Task<> recoverPassword(QString email);
    QCoro::Task<> updatePassword(QString password);
    void enterGuest();

    // Stops notifying and disposes the service (which closes the HTTP client).
    void dispose();

private:
    SessionService &m_service;
    bool m_disposed = false;
};
