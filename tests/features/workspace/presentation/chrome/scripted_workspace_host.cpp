#include "scripted_workspace_host.h"

#include "core/domain/errors.h"

namespace chrome_testing {

QCoro::Task<> ScriptedSession::verify()
{
    // Counted before the possible throw, so failed attempts count too. The exception is kept in
    // the task and surfaces where the caller awaits it.
    ++verifies;
    if (failVerifyWith)
        throw ApiFailure(*failVerifyWith, 0);
    co_return;
}

QCoro::Task<> ScriptedSession::logout()
{
    ++logouts;
    co_return;
}

QCoro::Task<> ScriptedSession::changePassword(QString currentPassword, QString newPassword)
{
    passwordChanges.append(currentPassword + QStringLiteral(" -> ") + newPassword);
    if (failChangeWith)
        throw ApiFailure(*failChangeWith, 400);
    co_return;
}

ScriptedWorkspaceHost::ScriptedWorkspaceHost() : m_page(new QWidget) { m_page->resize(1200, 800); }

// The QPointer turns null if the widget was destroyed earlier, and deleting null does nothing.
ScriptedWorkspaceHost::~ScriptedWorkspaceHost() { delete m_page.data(); }

QCoro::Task<> ScriptedWorkspaceHost::mutate(QString method, QString path, Json body)
{
    mutations.append({method, path, body});
    co_return;
}

QCoro::Task<> ScriptedWorkspaceHost::feedback(QString message, bool success, QString title)
{
    feedbacks.append({message, success, title});
    co_return;
}

QCoro::Task<> ScriptedWorkspaceHost::details(Json, QString) { co_return; }

QCoro::Task<> ScriptedWorkspaceHost::load() { co_return; }

void ScriptedWorkspaceHost::refresh(std::function<void()> change)
{
    if (change)
        change();
}

QCoro::Task<> ScriptedWorkspaceHost::create() { co_return; }

QCoro::Task<> ScriptedWorkspaceHost::select(QString route)
{
    // Refused requests are recorded too; the route changes only when the host is not busy and
    // access is granted.
    selections.append(route);
    if (!m_busy && canAccess(route))
        m_route = route;
    co_return;
}

void ScriptedWorkspaceHost::selectClientCategory(QString label) { m_clientCategory = label; }

bool ScriptedWorkspaceHost::canAccess(const QString &route) const
{
    return allowed.isEmpty() || allowed.contains(route);
}

} // namespace chrome_testing
