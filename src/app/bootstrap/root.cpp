/*
 * Runs the connector as a coroutine and turns its outcome into a page: an error page on failure,
 * otherwise whatever the session's state calls for. Each change of the session leads back to the
 * same choice, which leaves the open page alone when it still fits. All pages pass through one
 * method that picks the slide, records what is shown and disposes of the page before. A generation
 * number ties each connection attempt to the latest request, so an overtaken attempt has no effect
 * on the window.
 */
#include "app/bootstrap/root.h"

#include "app/bootstrap/composition.h"
#include "app/bootstrap/connection_views.h"
#include "core/application/failure_message.h"
#include "core/domain/clock.h"
#include "core/domain/errors.h"
#include "core/domain/json_reading.h"
#include "core/storage/memory_key_value_store.h"
#include "core/widgets/qt_lifecycle_source.h"
#include "core/widgets/sliding_page_stack.h"
#include "features/auth/application/session_view_model.h"
#include "features/auth/domain/user_profile.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/password_recovery_page.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "core/widgets/qt_file_service.h"
#include "features/help/presentation/help_bubble.h"
#include "features/workspace/presentation/page/workspace_bodies.h"
#include "features/workspace/presentation/page/workspace_page.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {

// A start-up that settles within this time never flashes the progress screen:
// the window shows its plain background meanwhile.
constexpr std::chrono::milliseconds kProgressGrace(250);

// The order of the pages on the way into the application.
int depthOf(Root::Showing showing)
{
    switch (showing) {
    case Root::Showing::Nothing:
        return 0;
    case Root::Showing::Progress:
    case Root::Showing::ConnectionError:
        return 1;
    case Root::Showing::PasswordSetup:
    case Root::Showing::SignIn:
        return 2;
    case Root::Showing::Workspace:
        return 3;
    }
    return 0;
}

} // namespace

Root::Root(Connector connector, DialogService &dialogs, UrlLauncher &launcher, ThemeChange onThemeChange,
           WorkspaceDevice device, QWidget *parent)
    : QWidget(parent), m_connector(std::move(connector)), m_dialogs(dialogs), m_launcher(launcher),
      m_onThemeChange(std::move(onThemeChange)), m_device(std::move(device))
{
    // Fills the gaps in the root's own copy of the device, so later code can dereference these
    // four pointers unchecked. The settings store refers to the preferences store, which is
    // declared before it and therefore destroyed after it.
    if (!m_device.settingsStore) {
        m_ownPreferences = std::make_unique<MemoryKeyValueStore>();
        m_ownSettingsStore = std::make_unique<PreferencesSettingsStore>(*m_ownPreferences);
        m_device.settingsStore = m_ownSettingsStore.get();
    }
    if (!m_device.clock) {
        m_ownClock = std::make_unique<SystemClock>();
        m_device.clock = m_ownClock.get();
    }
    if (!m_device.lifecycle) {
        m_ownLifecycle = std::make_unique<QtLifecycleSource>();
        m_device.lifecycle = m_ownLifecycle.get();
    }
    if (!m_device.files) {
        m_ownFiles = std::make_unique<QtFileService>(m_dialogs, this);
        m_device.files = m_ownFiles.get();
    }
    setObjectName(QStringLiteral("root"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new SlidingPageStack(this);
    layout->addWidget(m_pages);
}

Root::~Root()
{
    // The pages (the one shown and any still waiting for deletion) hold the
    // session by reference: they go first.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    m_connection.reset();
}

void Root::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again; only the first may start a
    // connection.
    if (!m_started)
        start();
}

void Root::start()
{
    if (m_started)
        return;
    m_started = true;
    runConnection(++m_generation, false);
}

void Root::retry()
{
    m_started = true;
    runConnection(++m_generation, true);
}

// The generation is fixed when the attempt begins. If start() runs as 1 and a retry raises the
// counter to 2, the first attempt wakes up, finds 1 against 2 and returns, destroying the
// connection it still holds locally.
QCoro::Task<> Root::runConnection(int generation, bool progressAtOnce)
{
    // The root may be destroyed while the coroutine is suspended, so this guard must be tested
    // before any member is read.
    const QPointer<Root> self = this;
    if (progressAtOnce) {
        showPage(Showing::Progress, new ConnectionProgressView);
    } else {
        QTimer::singleShot(kProgressGrace, this, [this, generation] {
            // By the time this fires, a page may already be up or a retry may have begun; in both
            // cases the progress page would be wrong.
            if (generation == m_generation && m_showing == Showing::Nothing)
                showPage(Showing::Progress, new ConnectionProgressView);
        });
    }
    m_connection.reset();

    std::unique_ptr<AppConnection> connection;
    QString failureText;
    try {
        // A failure inside the connector's task is thrown here, at the await, and leaves the
        // connection null, which leads to the error page below.
        connection = co_await m_connector();
    } catch (const std::exception &failure) {
        failureText = feedbackMessage(failure);
    }
    // Superseded by a retry, or the window is gone: the connection is dropped.
    if (!self || generation != m_generation)
        co_return;
    if (!connection) {
        showPage(Showing::ConnectionError, new ConnectionErrorView(failureText, [this] { retry(); }));
        co_return;
    }
    m_connection = std::move(connection);
    connect(&m_connection->session(), &WorkspaceSession::changed, this, &Root::sync);
    // The signal reports only later changes, so the first page is chosen by hand.
    sync();
}

// Password recovery is tested first and wins even when a profile is present; the sign-in page
// comes next, for want of a profile. Both are built only when not already showing, so a session
// change does not wipe what the user has typed.
void Root::sync()
{
    if (!m_connection)
        return;
    AppSession &session = m_connection->session();
    if (session.passwordRecovery()) {
        if (m_showing != Showing::PasswordSetup)
            showPage(Showing::PasswordSetup,
                 new PasswordRecoveryPage([&session](QString password) { return session.updatePassword(password); },
                                          m_dialogs));
        return;
    }
    if (!session.profile()) {
        if (m_showing != Showing::SignIn) {
            LoginActions actions;
            actions.onLogin = [&session](QString email, QString password) { return session.login(email, password); };
            actions.onRecoverPassword = [&session](QString email) { return session.recoverPassword(email); };
            actions.onEnterGuest = [&session] { session.enterGuest(); };
            actions.onRegister = [&session](QString name, QString email, QString password, QString institution) {
                return session.registerInstitution(name, email, password, institution);
            };
            showPage(Showing::SignIn,
                 new LoginPage(std::move(actions), m_dialogs, m_launcher, m_connection->sessionOutlivesRun(), m_pages));
        }
        return;
    }
    const Json &profile = *session.profile();
    // A user with id 42 and role "admin" gives "42:admin"; "null" is the fallback passed for
    // either part.
    const QString key = readValueText(fieldOf(profile, "id"), QStringLiteral("null")) + u':'
        + readValueText(fieldOf(profile, "role"), QStringLiteral("null"));
    const QString organization = UserProfile(profile).organizationId();
    if (m_showing == Showing::Workspace && key == m_workspaceKey && organization == m_workspaceOrganization)
        return;
    WorkspacePage *page = openWorkspace(session);
    // The session announces a new user or role, not a new organisation: the
    // page says when it switched, and the next pass opens a fresh one.
    connect(page, &WorkspacePage::organizationSwitched, this, &Root::sync, Qt::QueuedConnection);
    showPage(Showing::Workspace, page, key);
    // Recorded after showPage(), which clears it. In the opposite order the organisation would be
    // lost and the next session change would open the workspace anew.
    m_workspaceOrganization = organization;
    if (m_device.onWorkspaceOpened)
        m_device.onWorkspaceOpened(*page);
}

WorkspacePage *Root::openWorkspace(AppSession &session)
{
    WorkspacePageServices services{m_dialogs, *m_device.settingsStore, *m_device.clock, *m_device.lifecycle,
                                   std::chrono::seconds(3), m_onThemeChange,
                                   workspaceBodyFactory(*m_device.files)};
    services.updates = m_device.updates;
    services.launcher = &m_launcher;
    auto *page = new WorkspacePage(session, std::move(services), m_pages);
    page->setHelpBubble(new HelpBubble(m_dialogs));
    return page;
}

PageSlide Root::slideBetween(Showing from, Showing to)
{
    if (from == Showing::Nothing)
        return PageSlide::None;
    // Equal depths count as forward: progress to error is 1 to 1. Signing out goes from 3 to 2 and
    // slides back.
    return depthOf(to) < depthOf(from) ? PageSlide::Back : PageSlide::Forward;
}

void Root::showPage(Showing showing, QWidget *page, const QString &workspaceKey)
{
    // The slide is worked out from the old state, so this must come before m_showing is updated.
    QWidget *previous = m_pages->showPage(page, slideBetween(m_showing, showing));
    m_page = page;
    m_showing = showing;
    m_workspaceKey = workspaceKey;
    m_workspaceOrganization.clear();
    // A page may be inside one of its own handlers right now.
    if (previous)
        previous->deleteLater();
    // Emitted last, so a listener that asks for the state or the current page gets the new one.
    emit pageChanged();
}
