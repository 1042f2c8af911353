#pragma once

#include "features/auth/application/session_view_model.h"
#include "features/workspace/application/workspace_host.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace testing_support {

// A signed-in session for screens under test: the repository it hands out
// and the profile (with its "role") are set by the test.
class ScriptedWorkspaceSession final : public WorkspaceSession
{
public:
    explicit ScriptedWorkspaceSession(Repository &api) : m_api(&api) {}

    Repository &api() override { return *m_api; }
    const std::optional<Json> &profile() const override { return m_profile; }
    bool passwordRecovery() const override { return false; }

    QCoro::Task<> verify() override;
    QCoro::Task<> logout() override;
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword) override;

    void setApi(Repository &api) { m_api = &api; }
    // Null signs out; changed() is emitted either way.
    void setProfile(std::optional<Json> profile);
    int logouts() const { return m_logouts; }

private:
    Repository *m_api;
    std::optional<Json> m_profile;
    int m_logouts = 0;
};

// A WorkspaceHost for tests of the screens and action objects mounted in the
// workspace page. It behaves like the page where that is cheap and observable
// (a write while busy is dropped, writes report "Operação confirmada" or
// "Operação não confirmada" and reload, a refused selection is silent) and
// records everything it was asked instead of showing dialogs: writes,
// feedbacks, details, selections, creations, loads.
//
// Writes go to the repository by default, so the same host serves scripted
// repositories and the real server; `setWritesForwarded(false)` only records
// them. `load()` runs the loader the test sets (none by default).
class ScriptedWorkspaceHost final : public WorkspaceHost
{
public:
    struct Write
    {
        QString method;
        QString path;
        Json body;
    };
    struct Feedback
    {
        QString message;
        bool success = false;
        QString title;
    };
    struct Detail
    {
        Json record;
        QString title;
    };

    ScriptedWorkspaceHost(Repository &api, DialogService &dialogs);
    ~ScriptedWorkspaceHost() override;

    // What the test sets.
    void setRoute(QString route) { m_route = std::move(route); }
    void setRows(std::vector<Json> rows) { m_rows = std::move(rows); }
    void setBusy(bool busy) { m_busy = busy; }
    // The profile's "role" as the server sends it ("manager", "operator", ...).
    void setRole(const QString &role);
    // Which routes canAccess allows; all of them until this is set.
    void setAccess(std::function<bool(const QString &)> allows) { m_allows = std::move(allows); }
    void denyRoutes(const QStringList &routes);
    void setClientCategory(QString label) { m_clientCategory = std::move(label); }
    void setWritesForwarded(bool forwarded) { m_writesForwarded = forwarded; }
    // Run by load(); a plain function that may start a named coroutine. Its
    // failures are kept in loadFailures(), as the page keeps a load error.
    void setLoader(std::function<QCoro::Task<>()> loader) { m_loader = std::move(loader); }
    // Run by create(); without one, create() is only counted.
    void setCreator(std::function<QCoro::Task<>()> creator) { m_creator = std::move(creator); }
    // The page is gone: lifetime() becomes null and mounted() false.
    void unmount();

    // What the host was asked.
    const QList<Write> &writes() const { return m_writes; }
    // Writes asked while another ran or while busy (the page drops them).
    int droppedWrites() const { return m_droppedWrites; }
    const QList<Feedback> &feedbacks() const { return m_feedbacks; }
    const QList<Detail> &detailsShown() const { return m_details; }
    const QStringList &selections() const { return m_selections; }
    const QStringList &categorySelections() const { return m_categorySelections; }
    int loads() const { return m_loads; }
    const QStringList &loadFailures() const { return m_loadFailures; }
    int creations() const { return m_creations; }
    int refreshes() const { return m_refreshes; }

    QCoro::Task<> mutate(QString method, QString path, Json body) override;
    QCoro::Task<> feedback(QString message, bool success, QString title) override;
    QCoro::Task<> details(Json record, QString title = QStringLiteral("Detalhes")) override;
    QCoro::Task<> load() override;
    void refresh(std::function<void()> change) override;
    QCoro::Task<> create() override;
    QCoro::Task<> select(QString route) override;
    void selectClientCategory(QString label) override;
    bool canAccess(const QString &route) const override;

    Repository &api() override { return m_session.api(); }
    WorkspaceSession &session() override { return m_session; }
    ScriptedWorkspaceSession &scriptedSession() { return m_session; }
    DialogService &dialogs() override { return m_dialogs; }
    QWidget *dialogParent() override { return m_dialogParent.get(); }
    QPointer<QObject> lifetime() override { return m_lifetime.get(); }
    bool mounted() const override { return m_mounted; }

    QString route() const override { return m_route; }
    const std::vector<Json> &rows() const override { return m_rows; }
    bool busy() const override { return m_busy; }
    QString clientCategory() const override { return m_clientCategory; }
    QString clientStatusFilter() const override { return m_clientStatusFilter; }
    void setClientStatusFilter(QString label) override { m_clientStatusFilter = std::move(label); }

private:
    ScriptedWorkspaceSession m_session;
    DialogService &m_dialogs;
    std::unique_ptr<QWidget> m_dialogParent;
    std::unique_ptr<QObject> m_lifetime;
    bool m_mounted = true;

    QString m_route = QStringLiteral("dashboard");
    std::vector<Json> m_rows;
    bool m_busy = false;
    QString m_clientCategory = QStringLiteral("Indivíduos");
    QString m_clientStatusFilter = QStringLiteral("Todos");
    std::function<bool(const QString &)> m_allows;
    QSet<QString> m_denied;
    bool m_writesForwarded = true;
    std::function<QCoro::Task<>()> m_loader;
    std::function<QCoro::Task<>()> m_creator;

    QList<Write> m_writes;
    int m_droppedWrites = 0;
    QList<Feedback> m_feedbacks;
    QList<Detail> m_details;
    QStringList m_selections;
    QStringList m_categorySelections;
    int m_loads = 0;
    QStringList m_loadFailures;
    int m_creations = 0;
    int m_refreshes = 0;
};

} // namespace testing_support
