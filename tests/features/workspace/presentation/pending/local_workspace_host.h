/*
 * Implements the workspace host and session interfaces in memory, around a repository supplied by
 * the test. Requests such as mutate(), feedback() and load() are recorded in public fields and
 * finish without suspending, so a test can read them right after the call. Real traffic goes only
 * through api(), which the host and its session both answer with that same repository.
 */
#pragma once

#include "core/api/repository.h"
#include "features/auth/application/session_view_model.h"
#include "features/workspace/application/workspace_host.h"
#include "support/scripted_dialog_service.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <memory>

// A page for the panels' tests: it records what a screen asks of it
// (feedback dialogs, reloads, busy changes) and can be closed, so that the
// "page is gone" paths are reachable. Header only; each test folder that
// needs a host includes it.
namespace panels_testing {

// A session with an empty profile and no password recovery, whose actions complete at once. It
// holds the repository by reference, so the repository must outlive it.
class NoSession final : public WorkspaceSession
{
public:
    explicit NoSession(Repository &repository) : m_repository(repository) {}
    Repository &api() override { return m_repository; }
    const std::optional<Json> &profile() const override { return m_profile; }
    bool passwordRecovery() const override { return false; }
    QCoro::Task<> verify() override { co_return; }
    QCoro::Task<> logout() override { co_return; }
    QCoro::Task<> changePassword(QString, QString) override { co_return; }

private:
    Repository &m_repository;
    std::optional<Json> m_profile;
};

// Filled by position in feedback(), so the field order matters: swapping message and title would
// still compile.
struct Feedback
{
    QString message;
    bool success;
    QString title;
};

class LocalWorkspaceHost final : public WorkspaceHost
{
public:
    explicit LocalWorkspaceHost(Repository &repository)
        : m_repository(&repository), m_session(repository), m_page(std::make_unique<QWidget>()),
          m_life(std::make_unique<QObject>())
    {
    }

    // Records "POST /clients" style entries and drops the body; nothing is sent to the repository.
    QCoro::Task<> mutate(QString method, QString path, Json) override
    {
        mutations << method + u' ' + path;
        co_return;
    }
    QCoro::Task<> feedback(QString message, bool success, QString title) override
    {
        feedbacks.push_back({message, success, title});
        // The feedback is stored first, so it can still be checked after the page closes. The
        // caller then resumes with lifetime() already null.
        if (closeOnFeedback)
            close();
        co_return;
    }
    QCoro::Task<> details(Json, QString) override { co_return; }
    QCoro::Task<> load() override
    {
        ++loads;
        co_return;
    }
    // Applies the change immediately, before returning to the caller.
    void refresh(std::function<void()> change) override { change(); }
    QCoro::Task<> create() override { co_return; }
    QCoro::Task<> select(QString route) override
    {
        selected << route;
        co_return;
    }
    void selectClientCategory(QString) override {}
    // Every route is allowed unless a test lists it in forbidden.
    bool canAccess(const QString &route) const override { return !forbidden.contains(route); }

    Repository &api() override { return *m_repository; }
    WorkspaceSession &session() override { return m_session; }
    DialogService &dialogs() override { return dialogService; }
    // The widget is separate from the lifetime object, so this pointer stays valid after close().
    QWidget *dialogParent() override { return m_page.get(); }
    // Pointers handed out earlier also turn null once close() destroys the object, which is how a
    // suspended caller can notice.
    QPointer<QObject> lifetime() override { return m_life.get(); }
    // False after either close() or hide(); only close() also ends the lifetime.
    bool mounted() const override { return m_life != nullptr && m_mounted; }

    QString route() const override { return currentRoute; }
    const std::vector<Json> &rows() const override { return m_rows; }
    bool busy() const override { return m_busy; }
    QString clientCategory() const override { return {}; }
    QString clientStatusFilter() const override { return {}; }
    void setClientStatusFilter(QString) override {}

    // The page's busy flag as the page sets it.
    void setBusy(bool busy)
    {
        // Each call is logged, even when the value does not change, so a normal cycle reads true,
        // false.
        m_busy = busy;
        busyChanges << busy;
    }
    // The page goes away: lifetime() becomes null.
    void close() { m_life.reset(); }
    // Still alive but no longer shown.
    void hide() { m_mounted = false; }
    QWidget *page() const { return m_page.get(); }

    testing_support::ScriptedDialogService dialogService;
    QList<Feedback> feedbacks;
    QStringList mutations;
    QStringList selected;
    QStringList forbidden;
    QList<bool> busyChanges;
    QString currentRoute = QStringLiteral("pending");
    int loads = 0;
    bool closeOnFeedback = false;

private:
    Repository *m_repository;
    NoSession m_session;
    std::unique_ptr<QWidget> m_page;
    std::unique_ptr<QObject> m_life;
    // Nothing fills this, so rows() is always empty.
    std::vector<Json> m_rows;
    bool m_busy = false;
    bool m_mounted = true;
};

} // namespace panels_testing
