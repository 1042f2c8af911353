/*
 * Takes a test from a running application to a loaded workspace, and prepares the members and
 * client data it needs there. `signInToWorkspace` comes first and yields the page that the route,
 * waiting and button helpers work on. `inviteMember` bypasses the window and goes through the
 * server's own requests, returning an address that can then be used to sign in. Failures come back
 * as null, false or an empty string, so the calling test has to check each result.
 */
#include "app/bootstrap/workspace_test_rig.h"

#include "core/api/repository.h"
#include "features/workspace/application/workspace_controller.h"
#include "features/workspace/presentation/page/workspace_page.h"
#include "features/workspace/presentation/records/client_screen.h"
#include "support/await.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QUrlQuery>

using namespace testing_support;
namespace steps = testing_support::dialog_steps;

// Gives null when another page, or none, is showing, as `qobject_cast` accepts a null pointer.
WorkspacePage *workspaceOf(Root &root)
{
    return qobject_cast<WorkspacePage *>(root.currentPage());
}

WorkspacePage *signInToWorkspace(AppRun &run, const QString &email, const QString &password)
{
    Root &root = *run.root;
    // `signInThroughPage` uses the fields it finds without checking them, so the sign-in page must
    // be showing before it is called.
    if (!QTest::qWaitFor([&] { return root.showing() == Root::Showing::SignIn; }, workspaceWait))
        return nullptr;
    signInThroughPage(root, email, password);
    if (!QTest::qWaitFor([&] { return root.showing() == Root::Showing::Workspace; }, workspaceWait))
        return nullptr;
    WorkspacePage *page = workspaceOf(root);
    // Reaching the workspace is not enough, since its data may still be loading. The null test
    // comes first because the condition dereferences `page`.
    if (!page || !QTest::qWaitFor([&] { return !page->controller().loading() && !page->controller().refreshing(); },
                                  workspaceWait))
        return nullptr;
    return page;
}

bool openRoute(WorkspacePage &page, const QString &route)
{
    const Outcome<void> opened = await(page.select(route));
    if (!opened.ok())
        return false;
    // The awaited selection may succeed while the controller is still loading or refreshing, so
    // both must end before the route counts as open.
    return QTest::qWaitFor([&] { return !page.controller().loading() && !page.controller().refreshing(); },
                           workspaceWait);
}

// Stricter than the wait in `openRoute`: the page itself must also have stopped being busy.
bool settled(WorkspacePage &page)
{
    return QTest::qWaitFor(
        [&] { return !page.controller().loading() && !page.controller().refreshing() && !page.busy(); }, workspaceWait);
}

QString inviteMember(ServerHarness &server, const QString &managerToken, const QString &role, const QString &name,
                     const QString &password)
{
    const QString email = role + u'.' + ServerHarness::newUuid().left(8) + QStringLiteral("@exemplo.co.mz");
    // Nobody is invited as a manager: a manager is an active member promoted.
    const bool promote = role == u"manager";
    const QString invitedRole = promote ? QStringLiteral("analyst") : role;
    const Json invitation{{"name", name.toStdString()}, {"email", email.toStdString()},
                          {"phone", "+258841234567"}, {"role", invitedRole.toStdString()}};
    const JsonReply invited = server.api("POST", QStringLiteral("/organizations/members/invite"), managerToken,
                                         invitation, ServerHarness::newUuid());
    if (invited.status != 201)
        return {};
    const JsonReply redirect = server.request("GET", QString::fromStdString(invited.body.value("invitationUrl", "")));
    // The token arrives in the redirect's fragment, written like a query
    // (`#access_token=abc&type=...`), so the fragment is parsed as one.
    const QUrlQuery fragment(QUrl(QString::fromUtf8(redirect.header("location"))).fragment());
    const QString accessToken = fragment.queryItemValue(QStringLiteral("access_token"));
    if (accessToken.isEmpty())
        return {};
    // Authorised with the invited person's own token, not the manager's, because the password
    // being set is theirs.
    server.request("PUT", QStringLiteral("/auth/v1/user"), Json{{"password", password.toStdString()}},
                   {{"apikey", server.publishableKey()}, {"Authorization", "Bearer " + accessToken.toLatin1()}});
    const JsonReply activated = server.request("POST", QStringLiteral("/v1/organizations/members/activate"),
                                               Json{{"accessToken", accessToken.toStdString()}});
    if (activated.status != 200)
        return {};
    if (!promote)
        return email;
    const JsonReply members = server.api("GET", QStringLiteral("/users?limit=100&offset=0"), managerToken);
    // Accepts both reply shapes: an object holding the rows under `data`, or the bare list.
    const Json &rows = members.body.is_object() && members.body.contains("data") ? members.body["data"] : members.body;
    for (const Json &member : rows) {
        if (member.value("email", std::string()) != email.toStdString())
            continue;
        // The promotion names the member by id, which is why the list is searched for the address
        // first. That search covers the first 100 members.
        const Json promotion{{"userId", member.value("id", std::string())}, {"name", name.toStdString()},
                             {"role", "manager"}, {"active", true}};
        const JsonReply promoted = server.api("PUT", QStringLiteral("/users"), managerToken, promotion,
                                              ServerHarness::newUuid());
        return promoted.status == 200 ? email : QString();
    }
    // Reached when no listed member has the invited address, so the promotion was never attempted.
    return {};
}

QString freshDocument()
{
    // The upper bound is exclusive, so the number runs from 10000000 to 99999998 and always has
    // eight digits. With 12345678 the result is `110112345678C`, thirteen characters long.
    return QStringLiteral("1101") + QString::number(QRandomGenerator::global()->bounded(10000000, 99999999))
           + QStringLiteral("C");
}

std::vector<ScriptedDialogService::Step> individualForm(const QString &name)
{
    // The address and document number are drawn anew on each call, so forms filled under the same
    // name are unlikely to clash.
    return individualClientForm(name,
                                QStringLiteral("cliente.") + QString::number(QRandomGenerator::global()->bounded(100000, 999999))
                                    + QStringLiteral("@exemplo.co.mz"),
                                freshDocument());
}

bool pressAdd(WorkspacePage &page)
{
    auto *screen = qobject_cast<ClientScreen *>(page.body());
    // `click()` does nothing on a disabled button, so that case is reported as false instead of
    // passing unnoticed.
    if (!screen || !screen->addButton()->isEnabled())
        return false;
    screen->addButton()->click();
    return true;
}
