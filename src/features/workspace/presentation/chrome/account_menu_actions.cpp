/*
 * Carries out the choice made in the account menu. run() sends each value to the profile dialog,
 * the password flow, the organisation switch, the settings route or logout(), waiting for it to
 * finish. Sign-out is handled apart from the rest, since it must work even when the page is no
 * longer shown.
 */
#include "features/workspace/presentation/chrome/account_menu_actions.h"

#include "core/application/failure_message.h"
#include "features/auth/application/session_view_model.h"
#include "features/workspace/application/workspace_host.h"
#include "features/workspace/presentation/chrome/host_guard.h"
#include "features/workspace/presentation/chrome/password_change_flow.h"

AccountMenuActions::AccountMenuActions(WorkspaceHost &host, ProfileActions::GuestProfileUpdate updateGuest,
                                       std::function<QString()> organizationName,
                                       OrganizationSwitchSteps organizationSteps)
    : m_host(host), m_profile(host, std::move(organizationName), std::move(updateGuest)),
      m_organizationSteps(std::move(organizationSteps))
{
}

QCoro::Task<> AccountMenuActions::run(QString value)
{
    // Comes before the mounted check on purpose: behind it, a page already gone would leave the
    // session open.
    if (value == QStringLiteral("logout")) {
        co_await logout();
        co_return;
    }
    // The other choices open something over the page: only while it is shown.
    if (!HostGuard(m_host).mounted())
        co_return;
    if (value == QStringLiteral("profile")) {
        co_await m_profile.showProfileDialog();
    } else if (value == QStringLiteral("password")) {
        co_await changePassword(m_host);
    } else if (value == QStringLiteral("organization")) {
        co_await selectOrganization(m_host, m_organizationSteps);
    } else if (value == QStringLiteral("settings")) {
        // An exception from the route change stops here, to keep the promise that run() does not
        // throw.
        try {
            co_await m_host.select(QStringLiteral("general-settings"));
        } catch (...) {
        }
    }
}

QCoro::Task<> AccountMenuActions::logout()
{
    // The host reference and the guard live in the coroutine's own frame, so nothing after the
    // sign-out reads a member of this object.
    WorkspaceHost &host = m_host;
    const HostGuard guard(host);
    // Holds the exception until the handler is left, as co_await is not allowed inside one.
    std::exception_ptr failure;
    try {
        co_await host.session().logout();
    } catch (...) {
        failure = std::current_exception();
    }
    // Signed out on this computer either way; a failure only means the
    // authentication service did not hear it.
    if (!failure || !guard.mounted())
        co_return;
    const QString message = feedbackMessage(failure);
    try {
        co_await host.feedback(message, false, QStringLiteral("Sessão terminada neste computador"));
    } catch (...) {
    }
}
