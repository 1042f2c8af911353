#include "app/bootstrap/root.h"

#include "app/bootstrap/composition.h"
#include "app/bootstrap/connection_views.h"
#include "app/bootstrap/workspace_placeholder.h"
#include "core/application/failure_message.h"
#include "core/domain/errors.h"
#include "core/domain/json_reading.h"
#include "features/auth/application/session_view_model.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/password_recovery_page.h"

#include <QStackedLayout>

Root::Root(Connector connector, DialogService &dialogs, UrlLauncher &launcher, ThemeChange onThemeChange,
           QWidget *parent)
    : QWidget(parent), m_connector(std::move(connector)), m_dialogs(dialogs), m_launcher(launcher),
      m_onThemeChange(std::move(onThemeChange))
{
    setObjectName(QStringLiteral("root"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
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
    if (!m_started)
        start();
}

void Root::start()
{
    if (m_started)
        return;
    m_started = true;
    runConnection(++m_generation);
}

void Root::retry()
{
    m_started = true;
    runConnection(++m_generation);
}

QCoro::Task<> Root::runConnection(int generation)
{
    const QPointer<Root> self = this;
    showPage(Showing::Progress, new ConnectionProgressView);
    m_connection.reset();

    std::unique_ptr<AppConnection> connection;
    QString failureText;
    try {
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
    sync();
}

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
                 new LoginPage(std::move(actions), m_dialogs, m_launcher, m_connection->sessionOutlivesRun()));
        }
        return;
    }
    const Json &profile = *session.profile();
    const QString key = readValueText(fieldOf(profile, "id"), QStringLiteral("null")) + u':'
        + readValueText(fieldOf(profile, "role"), QStringLiteral("null"));
    if (m_showing == Showing::Workspace && key == m_workspaceKey)
        return;
    showPage(Showing::Workspace, new WorkspacePlaceholder(session, m_dialogs), key);
}

void Root::showPage(Showing showing, QWidget *page, const QString &workspaceKey)
{
    QWidget *previous = m_page.data();
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    m_page = page;
    m_showing = showing;
    m_workspaceKey = workspaceKey;
    if (previous) {
        m_stack->removeWidget(previous);
        previous->hide();
        // A page may be inside one of its own handlers right now.
        previous->deleteLater();
    }
    emit pageChanged();
}
