/*
 * Hosts screens under test in place of the workspace page, keeping session, route and busy state
 * in memory and recording each request. A write runs through mutate(), which claims the busy flag,
 * reports the outcome through feedback() and then reloads; a selection is checked against access,
 * changes the route and reloads too. The busy flag is shared, so a running write also blocks
 * selections.
 */
#include "support/scripted_workspace_host.h"

#include "core/api/repository.h"
#include "core/application/failure_message.h"
#include "core/domain/errors.h"

namespace testing_support {

QCoro::Task<> ScriptedWorkspaceSession::verify() { co_return; }

QCoro::Task<> ScriptedWorkspaceSession::logout()
{
    ++m_logouts;
    setProfile(std::nullopt);
    co_return;
}

QCoro::Task<> ScriptedWorkspaceSession::changePassword(QString, QString) { co_return; }

// The profile is stored before the signal, so slots connected to changed() already read the new
// one.
void ScriptedWorkspaceSession::setProfile(std::optional<Json> profile)
{
    m_profile = std::move(profile);
    emit changed();
}

// Starts signed in as a manager. The dialog parent is a real widget, so a QApplication must exist
// before the host is built.
ScriptedWorkspaceHost::ScriptedWorkspaceHost(Repository &api, DialogService &dialogs)
    : m_session(api), m_dialogs(dialogs), m_dialogParent(std::make_unique<QWidget>()),
      m_lifetime(std::make_unique<QObject>())
{
    setRole(QStringLiteral("manager"));
}

ScriptedWorkspaceHost::~ScriptedWorkspaceHost() = default;

void ScriptedWorkspaceHost::setRole(const QString &role)
{
    m_session.setProfile(Json{{"id", "00000000-0000-4000-8000-000000000001"},
                              {"name", "Gestor de teste"},
                              {"role", role.toStdString()},
                              {"organization_name", "Instituição de teste"}});
}

// Adds to the routes denied earlier; a denial wins over whatever setAccess() allows.
void ScriptedWorkspaceHost::denyRoutes(const QStringList &routes)
{
    for (const QString &route : routes)
        m_denied.insert(route);
}

// Destroying the object clears each QPointer taken from lifetime(), and the flag is already false
// when its destroyed() signal runs.
void ScriptedWorkspaceHost::unmount()
{
    m_mounted = false;
    m_lifetime.reset();
}

QCoro::Task<> ScriptedWorkspaceHost::mutate(QString method, QString path, Json body)
{
    // While a first write is suspended in the repository, a second call ends here: it is counted
    // as dropped, not recorded in writes().
    if (m_busy) {
        ++m_droppedWrites;
        co_return;
    }
    m_busy = true;
    m_writes.append({method, path, body});
    // Carries the result out of the try block, because C++ does not allow co_await inside a catch
    // handler.
    std::optional<Feedback> outcome;
    if (!m_writesForwarded) {
        outcome = Feedback{QStringLiteral("Operação confirmada no servidor."), true,
                           QStringLiteral("Operação confirmada")};
    } else {
        try {
            co_await api().write(method, path, body);
            outcome = Feedback{QStringLiteral("Operação confirmada no servidor."), true,
                               QStringLiteral("Operação confirmada")};
        } catch (const std::exception &failure) {
            outcome = Feedback{feedbackMessage(failure), false, QStringLiteral("Operação não confirmada")};
        }
    }
    // The host may have been unmounted during the write; it then gives no feedback and does not
    // reload.
    if (!m_mounted)
        co_return;
    co_await feedback(outcome->message, outcome->success, outcome->title);
    // Cleared before the reload, so the loader sees an idle host and may select a route.
    m_busy = false;
    co_await load();
}

QCoro::Task<> ScriptedWorkspaceHost::feedback(QString message, bool success, QString title)
{
    m_feedbacks.append({message, success, title});
    co_return;
}

QCoro::Task<> ScriptedWorkspaceHost::details(Json record, QString title)
{
    m_details.append({record, title});
    co_return;
}

QCoro::Task<> ScriptedWorkspaceHost::load()
{
    ++m_loads;
    if (!m_loader)
        co_return;
    // The page's load keeps a failure as its error state and never throws.
    try {
        co_await m_loader();
    } catch (const std::exception &failure) {
        m_loadFailures << feedbackMessage(failure);
    }
}

// The change runs synchronously, before the call returns; an empty one is still counted.
void ScriptedWorkspaceHost::refresh(std::function<void()> change)
{
    ++m_refreshes;
    if (change)
        change();
}

// Unlike load(), this lets an exception from the creator reach the awaiting caller.
QCoro::Task<> ScriptedWorkspaceHost::create()
{
    ++m_creations;
    if (m_creator)
        co_await m_creator();
}

QCoro::Task<> ScriptedWorkspaceHost::select(QString route)
{
    if (m_busy || !canAccess(route))
        co_return;
    m_selections.append(route);
    // Set before loading, so the loader sees the new route. Choosing the current route again also
    // reloads.
    m_route = route;
    co_await load();
}

// The category is kept even when the selection is refused: with "client-guarantors" denied,
// "Fiadores" becomes the category while the route stays as it was.
void ScriptedWorkspaceHost::selectClientCategory(QString label)
{
    m_clientCategory = label;
    m_categorySelections.append(label);
    QString route = QStringLiteral("clients");
    if (label == QStringLiteral("Empresas"))
        route = QStringLiteral("businesses");
    else if (label == QStringLiteral("Fiadores"))
        route = QStringLiteral("client-guarantors");
    else if (label == QStringLiteral("Co-assinantes"))
        route = QStringLiteral("co-signers");
    // Like the page, the selection runs on without the caller awaiting it.
    QCoro::Task<> selecting = select(route);
    // A QCoro task starts when called and goes on after its handle is destroyed, so dropping it
    // does not cancel the selection.
    Q_UNUSED(selecting);
}

bool ScriptedWorkspaceHost::canAccess(const QString &route) const
{
    if (m_denied.contains(route))
        return false;
    return !m_allows || m_allows(route);
}

} // namespace testing_support
