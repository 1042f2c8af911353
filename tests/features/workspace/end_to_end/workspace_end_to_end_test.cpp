#include "app/bootstrap/root.h"
#include "core/api/repository.h"
#include "features/auth/application/session_view_model.h"
#include "features/workspace/application/workspace_controller.h"
#include "features/workspace/domain/route_access.h"
#include "features/workspace/domain/route_keys.h"
#include "features/workspace/presentation/page/route_list.h"
#include "features/workspace/presentation/page/workspace_page.h"
#include "app/bootstrap/session_test_rig.h"
#include "support/await.h"
#include "support/server_pool.h"

#include <QLabel>
#include <QUrlQuery>
#include <QTest>

using namespace testing_support;
using Showing = Root::Showing;

namespace {

constexpr int startUpWait = 30000;

WorkspacePage *workspaceOf(Root &root)
{
    return qobject_cast<WorkspacePage *>(root.currentPage());
}

// Signs in through the sign-in page and waits for the workspace's first load.
WorkspacePage *signInToWorkspace(AppRun &run, const QString &email, const QString &password)
{
    if (!QTest::qWaitFor([&] { return run.root->showing() == Showing::SignIn; }, startUpWait))
        return nullptr;
    signInThroughPage(*run.root, email, password);
    if (!QTest::qWaitFor([&] { return run.root->showing() == Showing::Workspace; }, startUpWait))
        return nullptr;
    WorkspacePage *page = workspaceOf(*run.root);
    if (!page || !QTest::qWaitFor([&] { return !page->controller().loading() && !page->controller().refreshing(); },
                                  startUpWait))
        return nullptr;
    return page;
}

// Opens `route` and waits until its load has ended.
bool openRoute(WorkspacePage &page, const QString &route)
{
    const Outcome<void> opened = await(page.select(route));
    if (!opened.ok())
        return false;
    return QTest::qWaitFor(
        [&] { return !page.controller().loading() && !page.controller().refreshing(); }, startUpWait);
}

// The sentence of a route the server does not offer yet.
bool missingOnTheServer(const QString &error)
{
    return error.contains(QStringLiteral("ainda não está disponível no servidor"));
}

// A new person invited as an operator by the manager holding
// `managerToken`, who chose `password` through the invitation link.
QString inviteNewOperator(ServerHarness &server, const QString &managerToken, const QString &password)
{
    const QString email = QStringLiteral("operadora.") + ServerHarness::newUuid().left(8) + QStringLiteral("@exemplo.co.mz");
    const Json invitation{{"name", "Operadora de Duas Caixas"}, {"email", email.toStdString()},
                          {"phone", "+258841234567"}, {"role", "operator"}};
    const JsonReply invited = server.api("POST", QStringLiteral("/organizations/members/invite"), managerToken,
                                         invitation, ServerHarness::newUuid());
    if (invited.status != 201)
        return {};
    const JsonReply redirect = server.request("GET", QString::fromStdString(invited.body.value("invitationUrl", "")));
    const QUrlQuery fragment(QUrl(QString::fromUtf8(redirect.header("location"))).fragment());
    const QString accessToken = fragment.queryItemValue(QStringLiteral("access_token"));
    if (accessToken.isEmpty())
        return {};
    server.request("PUT", QStringLiteral("/auth/v1/user"), Json{{"password", password.toStdString()}},
                   {{"apikey", server.publishableKey()}, {"Authorization", "Bearer " + accessToken.toLatin1()}});
    const JsonReply activated = server.request("POST", QStringLiteral("/v1/organizations/members/activate"),
                                               Json{{"accessToken", accessToken.toStdString()}});
    return activated.status == 200 ? email : QString();
}

} // namespace

class WorkspaceEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void managerOpensEveryRoute_data() { addServerBackendRows(); }
    void managerOpensEveryRoute();
    void operatorSeesOnlyTheOperatorSet_data() { addServerBackendRows(); }
    void operatorSeesOnlyTheOperatorSet();
    void organisationSwitchRebuildsTheWorkspace();

private:
    ServerPool m_pool;
};

void WorkspaceEndToEndTest::managerOpensEveryRoute()
{
    FETCH_SERVER(m_pool, harness);
    const DemoCredentials manager = harness.demoUser(QStringLiteral("manager"));
    TestDevice device;
    DialogScript script;
    AppRun run(connectOptions(configFor(harness), device), script.service);
    WorkspacePage *page = signInToWorkspace(run, manager.email, manager.password);
    QVERIFY(page);
    QCOMPARE(page->route(), QStringLiteral("dashboard"));

    QStringList failed;
    QStringList missing;
    for (const QString &route : defaultRoutes(WorkspaceRole::Manager)) {
        QVERIFY2(openRoute(*page, route), qPrintable(route));
        QCOMPARE(page->route(), route);
        QVERIFY2(page->body() && page->body()->isVisibleTo(page), qPrintable(route));
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("workspacePageTitle"))->text(), page->pageTitle());
        if (const std::optional<QString> error = page->controller().error())
        {
            if (missingOnTheServer(*error))
                missing << route;
            else
                failed << route + QStringLiteral(": ") + *error;
        }
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(u'\n')));
    QVERIFY(script.service.failures().isEmpty());
    QCOMPARE(run.root->currentPage(), page); // no sign-out on the way
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("Every body shown; routes the server does not offer yet: ") + missing.join(u", ")));
}

void WorkspaceEndToEndTest::operatorSeesOnlyTheOperatorSet()
{
    FETCH_SERVER(m_pool, harness);
    const DemoCredentials operatorUser = harness.demoUser(QStringLiteral("operator"));
    TestDevice device;
    DialogScript script;
    AppRun run(connectOptions(configFor(harness), device), script.service);
    WorkspacePage *page = signInToWorkspace(run, operatorUser.email, operatorUser.password);
    QVERIFY(page);
    QCOMPARE(run.root->workspaceKey().section(u':', 1), QStringLiteral("operator"));

    QStringList screens;
    const RouteAccess access = page->access();
    for (const QString &route : access.routes()) {
        if (!route.startsWith(u"home:"))
            screens << route;
    }
    const auto *navigation = page->findChild<RouteList *>(QStringLiteral("workspaceNavigation"));
    const QStringList listed = navigation->routes();
    QCOMPARE(QSet<QString>(listed.begin(), listed.end()), QSet<QString>(screens.begin(), screens.end()));
    QStringList missing;
    for (const QString &route : screens) {
        QVERIFY2(openRoute(*page, route), qPrintable(route));
        const QString error = page->controller().error().value_or(QString());
        if (missingOnTheServer(error))
            missing << route;
        else
            QVERIFY2(error.isEmpty(), qPrintable(route + u' ' + error));
    }

    // The page refuses the rest.
    for (const QString &route : defaultRoutes(WorkspaceRole::Manager)) {
        if (page->canAccess(route))
            continue;
        const QString before = page->route();
        QVERIFY(await(page->select(route)).ok());
        QCOMPARE(page->route(), before);
    }
    // The server refuses the manager's books and administration lists to an
    // operator asking directly. (Lists every member may read, such as
    // payments, roles or the reduced list of users, it answers.)
    Repository &api = run.root->connection()->session().api();
    QStringList answered;
    const QStringList administration{QStringLiteral("sync-operations"), QStringLiteral("backup-archives"),
                                     QStringLiteral("journal"), QStringLiteral("accounting-periods"),
                                     QStringLiteral("accounts"), QStringLiteral("cash-entries")};
    for (const QString &route : administration) {
        QVERIFY(!page->canAccess(route));
        const Outcome<Json> read = await(api.get(routeEndpoint(route, 0, QString(), QString())));
        if (read.apiStatus() == 404 && missingOnTheServer(read.errorText()))
            missing << route;
        else if (read.apiStatus() != 403)
            answered << route + QStringLiteral(" -> ") + QString::number(read.apiStatus());
    }
    QVERIFY2(answered.isEmpty(), qPrintable(answered.join(u'\n')));
    QVERIFY(script.service.failures().isEmpty());
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("Routes the server does not offer yet: ") + missing.join(u", ")));
}

void WorkspaceEndToEndTest::organisationSwitchRebuildsTheWorkspace()
{
    ServerHarness &harness = m_pool.get(ServerBackend::Sqlite);
    QVERIFY2(harness.isReady(), qPrintable(harness.failure()));
    const Institution north = harness.registerInstitution(QStringLiteral("Caixa do Norte"));
    const Institution south = harness.registerInstitution(QStringLiteral("Caixa do Sul"));
    QVERIFY(!north.userId.isEmpty() && !south.userId.isEmpty());
    // One person, operator in both institutions: the same role in each.
    const QString password = QStringLiteral("palavra-de-teste-1");
    const QString email = inviteNewOperator(harness, north.accessToken, password);
    QVERIFY(!email.isEmpty());
    const Json invitation{{"name", "Operadora de Duas Caixas"}, {"email", email.toStdString()},
                          {"phone", "+258841234567"}, {"role", "operator"}};
    const JsonReply invited = harness.api("POST", QStringLiteral("/organizations/members/invite"), south.accessToken,
                                          invitation, ServerHarness::newUuid());
    QVERIFY2(invited.status == 201, invited.raw.constData());
    const JsonReply activated = harness.request("POST", QStringLiteral("/v1/organizations/members/activate"),
                                                Json{{"accessToken", harness.signIn(email, password).toStdString()}});
    QVERIFY2(activated.status == 200, activated.raw.constData());

    TestDevice device;
    DialogScript script;
    AppRun run(connectOptions(configFor(harness), device), script.service);
    WorkspacePage *firstPage = signInToWorkspace(run, email, password);
    QVERIFY(firstPage);
    const QPointer<WorkspacePage> first = firstPage;
    const QString key = run.root->workspaceKey();
    // Whichever institution the session opened in, the switch goes to the other.
    const bool inNorth = firstPage->profileOrganizationName() == u"Caixa do Norte";
    QVERIFY(inNorth || firstPage->profileOrganizationName() == u"Caixa do Sul");
    const Institution &target = inNorth ? south : north;
    const QString targetName = inNorth ? QStringLiteral("Caixa do Sul") : QStringLiteral("Caixa do Norte");
    QVERIFY(openRoute(*firstPage, QStringLiteral("clients")));

    QVERIFY(await(firstPage->switchOrganization(target.organizationId)).ok());

    // Same user, same role, another organisation: a fresh page on the home route.
    QCOMPARE(run.root->workspaceKey(), key);
    QTRY_VERIFY(first.isNull());
    WorkspacePage *secondPage = workspaceOf(*run.root);
    QVERIFY(secondPage);
    QCOMPARE(secondPage->route(), QStringLiteral("dashboard"));
    QCOMPARE(secondPage->profileOrganizationName(), targetName);
    QCOMPARE(secondPage->findChild<QLabel *>(QStringLiteral("workspaceOrganization"))->text(), targetName);
    QTRY_VERIFY_WITH_TIMEOUT(!secondPage->controller().loading(), startUpWait);
    const QString error = secondPage->controller().error().value_or(QString());
    QVERIFY2(error.isEmpty() || missingOnTheServer(error), qPrintable(error));
    QVERIFY(script.service.failures().isEmpty());
}

QTEST_MAIN(WorkspaceEndToEndTest)
#include "workspace_end_to_end_test.moc"
