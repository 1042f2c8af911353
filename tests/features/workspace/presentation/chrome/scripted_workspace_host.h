#pragma once

#include "features/auth/application/session_view_model.h"
#include "features/workspace/application/workspace_host.h"
#include "support/scripted_dialog_service.h"
#include "support/scripted_repository.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace chrome_testing {

// A session over a profile map held in memory; verify, logout and the
// password change are counted and may be made to fail.
class ScriptedSession final : public WorkspaceSession
{
public:
    explicit ScriptedSession(Repository &api) : m_api(api) {}

    Repository &api() override { return m_api; }
    const std::optional<Json> &profile() const override { return m_profile; }
    bool passwordRecovery() const override { return false; }
    QCoro::Task<> verify() override;
    QCoro::Task<> logout() override;
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword) override;

    void setProfile(Json profile) { m_profile = std::move(profile); }

    int verifies = 0;
    int logouts = 0;
    QStringList passwordChanges;        // "current -> new"
    std::optional<QString> failChangeWith;
    std::optional<QString> failVerifyWith;

private:
    Repository &m_api;
    std::optional<Json> m_profile = Json::object();
};

// The page as the chrome sees it: dialogs answered from a script, feedback
// and writes recorded, selection and access scripted.
class ScriptedWorkspaceHost final : public WorkspaceHost
{
public:
    struct Feedback
    {
        QString message;
        bool success;
        QString title;
    };
    struct Mutation
    {
        QString method;
        QString path;
        Json body;
    };

    ScriptedWorkspaceHost();
    ~ScriptedWorkspaceHost() override;

    QCoro::Task<> mutate(QString method, QString path, Json body) override;
    QCoro::Task<> feedback(QString message, bool success, QString title) override;
    QCoro::Task<> details(Json record, QString title) override;
    QCoro::Task<> load() override;
    void refresh(std::function<void()> change) override;
    QCoro::Task<> create() override;
    QCoro::Task<> select(QString route) override;
    void selectClientCategory(QString label) override;
    bool canAccess(const QString &route) const override;
    Repository &api() override { return repository; }
    WorkspaceSession &session() override { return m_session; }
    DialogService &dialogs() override { return dialogService; }
    QWidget *dialogParent() override { return m_page.data(); }
    QPointer<QObject> lifetime() override { return m_page.data(); }
    bool mounted() const override { return m_page && m_mounted; }
    QString route() const override { return m_route; }
    const std::vector<Json> &rows() const override { return m_rows; }
    bool busy() const override { return m_busy; }
    QString clientCategory() const override { return m_clientCategory; }
    QString clientStatusFilter() const override { return {}; }
    void setClientStatusFilter(QString) override {}

    ScriptedSession &scriptedSession() { return m_session; }
    QWidget *page() const { return m_page.data(); }
    // The page goes away (as when the user signs out or the window closes).
    void unmount() { m_mounted = false; }

    ScriptedRepository repository;
    testing_support::ScriptedDialogService dialogService;
    QList<Feedback> feedbacks;
    QList<Mutation> mutations;
    QStringList selections;
    // Routes the role may open; empty allows every route.
    QStringList allowed;

private:
    ScriptedSession m_session{repository};
    QPointer<QWidget> m_page;
    bool m_mounted = true;
    QString m_route = QStringLiteral("dashboard");
    std::vector<Json> m_rows;
    bool m_busy = false;
    QString m_clientCategory;
};

} // namespace chrome_testing
