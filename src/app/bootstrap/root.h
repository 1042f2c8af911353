#pragma once

#include "app/brand/theme_mode.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class AppConnection;
class AppSession;
class Clock;
class DialogService;
class FileService;
class KeyValueStore;
class LifecycleSource;
class SettingsLocalStore;
class SlidingPageStack;
class UpdateChecker;
class UrlLauncher;
class WorkspacePage;
enum class PageSlide;

// What the workspace needs from the device beyond the connection. Each piece
// left out is replaced by one the root keeps itself: settings records in
// memory for this run, the system clock, the application's own lifecycle.
// Not owned.
struct WorkspaceDevice
{
    SettingsLocalStore *settingsStore = nullptr;
    const Clock *clock = nullptr;
    LifecycleSource *lifecycle = nullptr;
    // Where the reports are saved: the system's save dialog when left out.
    FileService *files = nullptr;
    // The side bar's update card and version line; none leaves them idle
    // (tests, which must not reach the maker's catalogue).
    const UpdateChecker *updates = nullptr;
    // Told of every workspace page the root opens (search, help and the
    // window's shortcuts attach themselves here).
    std::function<void(WorkspacePage &)> onWorkspaceOpened;
};

// The root view: runs start-up and then chooses, again on every change of
// the session, what fills the window — the connection progress, the
// connection error with its retry, the password set-up page, the sign-in page
// or the workspace. The workspace is identified by the user's id and role,
// and belongs to one organisation: another user, another role or another
// organisation gets a fresh one, any other profile change keeps the one that
// is open.
class Root : public QWidget
{
    Q_OBJECT

public:
    enum class Showing { Nothing, Progress, ConnectionError, PasswordSetup, SignIn, Workspace };
    Q_ENUM(Showing)

    using Connector = std::function<QCoro::Task<std::unique_ptr<AppConnection>>()>;
    using ThemeChange = std::function<void(ThemeMode)>;

    // `dialogs` and `launcher` are not owned and must outlive the root.
    Root(Connector connector, DialogService &dialogs, UrlLauncher &launcher, ThemeChange onThemeChange,
         WorkspaceDevice device = {}, QWidget *parent = nullptr);
    ~Root() override;

    // Starts the connection (on the first show, or when called). The progress
    // screen appears only when the connection takes longer than a moment.
    void start();
    // Replaces the connection by a fresh one.
    void retry();

    Showing showing() const { return m_showing; }
    QWidget *currentPage() const { return m_page.data(); }
    // The key of the workspace shown ("<id>:<role>"), empty otherwise.
    QString workspaceKey() const { return m_workspaceKey; }
    AppConnection *connection() const { return m_connection.get(); }

    // How the window moves from one page to the next: on towards the
    // workspace, back towards the sign-in (signing out); the first page
    // appears at once.
    static PageSlide slideBetween(Showing from, Showing to);

signals:
    // After every change of what is shown (for tests and the window title).
    void pageChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // `progressAtOnce`: the progress screen replaces the page at once (a
    // retry); otherwise only when the connection takes longer than a moment.
    QCoro::Task<> runConnection(int generation, bool progressAtOnce);
    void sync();
    void showPage(Showing showing, QWidget *page, const QString &workspaceKey = {});
    WorkspacePage *openWorkspace(AppSession &session);

    Connector m_connector;
    DialogService &m_dialogs;
    UrlLauncher &m_launcher;
    ThemeChange m_onThemeChange;
    WorkspaceDevice m_device;
    // What stands in for the pieces the device left out.
    std::unique_ptr<KeyValueStore> m_ownPreferences;
    std::unique_ptr<SettingsLocalStore> m_ownSettingsStore;
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<LifecycleSource> m_ownLifecycle;
    std::unique_ptr<FileService> m_ownFiles;
    SlidingPageStack *m_pages;
    std::unique_ptr<AppConnection> m_connection;
    bool m_started = false;
    int m_generation = 0;
    Showing m_showing = Showing::Nothing;
    QString m_workspaceKey;
    QString m_workspaceOrganization;
    QPointer<QWidget> m_page;
};
