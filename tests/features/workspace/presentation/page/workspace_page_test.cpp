/*
 * Drives a whole WorkspacePage against scripted services: answers to server paths, a session,
 * dialogs, an in-memory settings store, a fixed clock and a lifecycle set by hand. A test fills
 * the script of its PageWorld, opens the page, waits for it to settle, and then selects routes,
 * mutates data or clicks as a user would. It checks the route, the body widget and the controller,
 * and often counts the reads, writes or session verifications that the step caused. Script answers
 * must be in place before the step that asks for them.
 */
#include "app/theme/widgets/centered_loading_state.h"
#include "core/domain/clock.h"
#include "core/platform/lifecycle_source.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/application/settings_local_store.h"
#include "features/workspace/application/scripted_session.h"
#include "features/workspace/application/workspace_controller.h"
#include "features/workspace/domain/route_keys.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/stages/credit_stages_view.h"
#include "features/workspace/presentation/page/leave_guard.h"
#include "features/workspace/presentation/page/workspace_bodies.h"
#include "features/workspace/presentation/page/route_bodies.h"
#include "features/workspace/presentation/chrome/account_menu_button.h"
#include "features/workspace/presentation/chrome/side_bar.h"
#include "features/workspace/presentation/page/workspace_page.h"
#include "support/await.h"
#include "support/scripted_dialog_service.h"
#include "support/scripted_file_service.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <map>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::ScriptedDialogService;
namespace steps = testing_support::dialog_steps;

namespace {

// Script entries are looked up by whole path, query included, so limit and offset here must match
// what the page asks for.
const QString kNotes = QStringLiteral("/notifications?limit=3&offset=0");
const QString kSettings = QStringLiteral("/organization-settings?limit=100&offset=0");
const QString kScopes = QStringLiteral("/role-scopes");

// Settings storage that lives and dies with one PageWorld, so no test sees what another has saved.
class MemorySettingsStore final : public SettingsLocalStore
{
public:
    std::optional<QString> read(const QString &key) const override
    {
        const auto found = m_values.find(key);
        // An absent key gives nullopt, which keeps it apart from a key saved with an empty text.
        return found == m_values.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    bool write(const QString &key, const QString &text) override
    {
        m_values[key] = text;
        return true;
    }

private:
    std::map<QString, QString> m_values;
};

// A settings screen whose answer to leaving is scripted.
class GuardedBody final : public QWidget, public LeaveGuard
{
public:
    // True lets the page leave, which keeps tests that merely pass through a settings route from
    // getting stuck.
    bool answer = true;
    // Counts the questions whatever the answer, so a test can tell "asked and allowed" from "never
    // asked".
    int asked = 0;
    // Nothing is awaited inside, so the answer is ready as soon as the page asks.
    QCoro::Task<bool> requestLeave() override
    {
        ++asked;
        const bool result = answer;
        co_return result;
    }
};

// Builds rows whose id and name are the same text, enough for tests that look at the number of
// rows.
Json list(std::initializer_list<const char *> names)
{
    Json rows = Json::array();
    for (const char *name : names)
        rows.push_back(Json{{"id", name}, {"name", name}});
    return rows;
}

// The routes the side bar offers now, in its order (sub-items after their
// group).
QStringList sideBarRoutes(const WorkspacePage &page)
{
    // Routes are taken from items and sub-items and from the children of any entry. An entry of
    // another kind adds no route of its own, only those of its children.
    QStringList routes;
    for (const SideBarEntry &entry : page.sideBar()->entries()) {
        if (entry.kind == SideBarEntry::Kind::item || entry.kind == SideBarEntry::Kind::subItem)
            routes << entry.route;
        for (const SideBarEntry &child : entry.children)
            routes << child.route;
    }
    return routes;
}

// The side bar's row that opens `route`.
QWidget *sideBarRowFor(const WorkspacePage &page, const QString &route)
{
    // Rows are named by label and not by route, so the entry is looked up first to get from one to
    // the other. Sub-items are not searched: for their routes the result is null, and callers
    // check for it.
    for (const SideBarEntry &entry : page.sideBar()->entries()) {
        if (entry.kind == SideBarEntry::Kind::item && entry.route == route)
            return page.sideBar()->findChild<QWidget *>(QStringLiteral("sideBarItem:") + entry.label);
    }
    return nullptr;
}

QString listPath(const QString &route, const QString &query = {})
{
    // The path of a list's first page: listPath("clients", "Ana") gives
    // /clients?limit=50&offset=0&q=Ana. The query is added as it stands, without URL encoding, so
    // it should be plain letters. Without a query the path still ends in q=.
    return u'/' + route + QStringLiteral("?limit=50&offset=0&q=") + query;
}

// Everything one page needs, in an order that matters. The session is built from the repository,
// and the page comes last, so that it is destroyed before the services it was given.
struct PageWorld
{
    PendingScriptRepository repository;
    ScriptedSession session;
    ScriptedDialogService dialogs;
    MemorySettingsStore settingsStore;
    // Fixed at 15 March 2027, which makes March the period the dashboard opens with. The scripted
    // dashboard path from 1 to 31 March depends on this date.
    FixedClock clock{QDateTime(QDate(2027, 3, 15), QTime(9, 0), Qt::UTC)};
    ManualLifecycleSource lifecycle;
    // The guarded body created last. Each new one overwrites it, so a test reads it after
    // selecting the settings route and not before.
    GuardedBody *guarded = nullptr;
    // The application's own screens instead of the test's guarded body.
    RouteBodyFactory factory;
    std::unique_ptr<WorkspacePage> page;

    // The default user is a manager, a role for which no scopes are read. Tests with another role
    // also have to script kScopes.
    explicit PageWorld(Json profile = Json{{"id", "u1"}, {"role", "manager"}, {"name", "Graça"},
                                           {"organization_name", "Caixa Norte"}})
        : session(repository, std::move(profile))
    {
        // What the page reads while it opens on the dashboard. Other routes add their own answers
        // in the test.
        repository.script.answer(kNotes, Json::array());
        repository.script.answer(kSettings, Json::array());
        repository.script.answer(QStringLiteral("/dashboard?from=2027-03-01&to=2027-03-31"), Json{{"clients", 1}});
        repository.script.answer(QStringLiteral("/notifications?limit=100&offset=0"), Json::array());
    }

    // Separate from the constructor so that a test can change the script or set the factory before
    // the page makes its first request.
    void open(int width = 1200)
    {
        WorkspacePageServices services{dialogs, settingsStore, clock, lifecycle, 1h, {}, {}};
        // The factory member is looked at on each call, so it counts from the moment it is set. A
        // null result means there is no screen of its own for the family, and the page then falls
        // back to its PreparingBody.
        services.bodyFactory = [this](RouteBodyFamily family, const QString &route, WorkspaceHost &host) -> QWidget * {
            if (factory)
                return factory(family, route, host);
            if (family != RouteBodyFamily::settings)
                return nullptr;
            guarded = new GuardedBody;
            guarded->setObjectName(QStringLiteral("guardedSettings"));
            return guarded;
        };
        page = std::make_unique<WorkspacePage>(session, services);
        page->resize(width, 800);
        page->show();
    }

    WorkspaceController &controller() { return page->controller(); }
    // Waits for both flags: a page that has finished loading may still be refreshing, and counters
    // read at that point could still move.
    void settle() { QTRY_VERIFY(!controller().loading() && !controller().refreshing()); }
};

} // namespace

// Each test builds its own PageWorld, so scripts, counters and stored settings start afresh every
// time.
class WorkspacePageTest : public QObject
{
    Q_OBJECT

private slots:
    void startsOnTheDashboard();
    void everyManagerRouteShowsABody();
    void oneBodyPerFamilyUpdatedInPlace();
    void ownDataRouteWaitsWithItsMessage();
    void creditRoutesShareOneStageScreen();
    void refusedSelectionsAreSilent();
    void selectingTheCurrentRouteClearsTheSearch();
    void searchBoxRules();
    void scopeReplacesAForbiddenRoute();
    void scopeAlsoSteersTheNavigation();
    void leavingSettingsAsksFirst();
    void clientCategoryWhileBusyKeepsTheRoute();
    void submoduleChoices();
    void mutateReportsAndReloads();
    void mutateFailureIsReported();
    void mutateWhileBusyDoesNothing();
    void lifecycleStopsAndResumesThePoll();
    void drawerBelowAThousand();
    void searchShortcutCallsTheOpener();
    void riskCentreFailureOffersARetry();
    void organisationNameFromTheDirectory();
    void organisationSwitch();
    void riskCentrePages();
    void dashboardPeriodChoice();
};

void WorkspacePageTest::startsOnTheDashboard()
{
    PageWorld world;
    world.open();
    world.settle();
    QCOMPARE(world.page->route(), QStringLiteral("dashboard"));
    QCOMPARE(world.page->findChild<QLabel *>(QStringLiteral("topBarTitle"))->text(), QStringLiteral("Início"));
    QCOMPARE(world.page->findChild<QLabel *>(QStringLiteral("sideBarUserRole"))->text(),
             QStringLiteral("Gestor de Crédito"));
    // The account menu is built when opened, so its labels can be looked up only after openMenu.
    QMenu *account = world.page->findChild<AccountMenuButton *>(QStringLiteral("accountMenuButton"))->openMenu();
    QVERIFY(account);
    QCOMPARE(account->findChild<QLabel *>(QStringLiteral("accountMenuOrganization"))->text(),
             QStringLiteral("Caixa Norte"));
    account->close();
    QVERIFY(world.repository.script.reads().contains(kSettings));
    QVERIFY(!world.repository.script.reads().contains(kScopes)); // the manager is never narrowed
    QCOMPARE(world.page->bodyFamily(), RouteBodyFamily::dashboard);
    QCOMPARE(world.page->body()->objectName(), QStringLiteral("routePreparing"));
    QVERIFY(world.controller().pollArmed());
    QCOMPARE(world.page->profileOrganizationName(), QStringLiteral("Caixa Norte"));
}

// Walks one page through all the manager's routes in turn, so it covers the step from each route
// to the next as well as the routes themselves.
void WorkspacePageTest::everyManagerRouteShowsABody()
{
    PageWorld world;
    for (const QString &route : defaultRoutes(WorkspaceRole::Manager)) {
        // Only routes that read a plain list get one here. Routes that load their own data, show
        // metrics or list pending work do not use this path.
        if (!routeLoadsOwnData(route) && !routeShowsMetrics(route) && route != u"pending")
            world.repository.script.answer(listPath(route), list({"r1"}));
    }
    // Answers for the metrics that the loop left out. This dashboard path has no period, unlike
    // the one the page opens with.
    world.repository.script.answer(QStringLiteral("/dashboard"), Json{{"products", 2}});
    world.repository.script.answer(QStringLiteral("/reports/portfolio"), Json{{"loans", 0}});
    world.open();
    world.settle();
    // The side bar offers only routes of the role, and the screens of every
    // area the manager has.
    const QStringList offered = sideBarRoutes(*world.page);
    QVERIFY(!offered.isEmpty());
    // Checks one direction only: what is offered must be allowed. A route may be allowed without
    // being offered in the side bar.
    for (const QString &route : offered)
        QVERIFY2(defaultRoutes(WorkspaceRole::Manager).contains(route), qPrintable(route));
    for (const QString &route : defaultRoutes(WorkspaceRole::Manager)) {
        // The settings routes are among those passed through. The guarded body says yes by
        // default, so moving on from it is not blocked.
        await(world.page->select(route));
        QCOMPARE(world.page->route(), route);
        QVERIFY2(!world.controller().error(), qPrintable(route));
        QVERIFY2(world.page->body() && world.page->body()->isVisible(), qPrintable(route));
        QVERIFY2(world.page->bodyFamily() != RouteBodyFamily::loading, qPrintable(route));
        // Only routes left to the fallback have a PreparingBody. For the settings family the cast
        // gives null and the title check is skipped.
        if (auto *preparing = qobject_cast<PreparingBody *>(world.page->body()))
            QCOMPARE(preparing->title(), world.page->pageTitle());
    }
    QVERIFY(world.dialogs.failures().isEmpty());
}

void WorkspacePageTest::oneBodyPerFamilyUpdatedInPlace()
{
    PageWorld world;
    world.open();
    world.settle();
    await(world.page->select(QStringLiteral("finance-overdue")));
    // A QPointer turns null when its widget is deleted, so it can tell a replaced body from one
    // that was kept.
    QPointer<QWidget> overdue = world.page->body();
    await(world.page->select(QStringLiteral("finance-upcoming")));
    QTRY_VERIFY(overdue.isNull()); // another finance title is another screen
    QPointer<QWidget> upcoming = world.page->body();
    // credit-portfolio and loans belong to the same family, which is why the second selection must
    // keep the widget and change only its title.
    await(world.page->select(QStringLiteral("credit-portfolio")));
    QPointer<QWidget> portfolio = world.page->body();
    await(world.page->select(QStringLiteral("loans")));
    QCOMPARE(world.page->body(), portfolio.data()); // same family, same widget
    QCOMPARE(qobject_cast<PreparingBody *>(world.page->body())->title(), QStringLiteral("Carteira"));
    // Either outcome is fine for the old screen, deleted or merely hidden, as long as it is no
    // longer seen.
    QVERIFY(upcoming.isNull() || !upcoming->isVisible());
}

void WorkspacePageTest::ownDataRouteWaitsWithItsMessage()
{
    PageWorld world;
    world.open();
    world.settle();
    // What the page shows at every notification of its controller.
    QList<RouteBodyFamily> families;
    QStringList messages;
    // Connected after settle, so the lists hold only what the selections below cause. The
    // placeholder lasts for a short time and would be missed by a check after the await, hence a
    // sample at each change.
    connect(&world.controller(), &WorkspaceController::changed, world.page.get(), [&] {
        families << world.page->bodyFamily();
        if (auto *loading = qobject_cast<CenteredLoadingState *>(world.page->body()))
            messages << loading->message();
    });
    await(world.page->select(QStringLiteral("products")));
    QVERIFY(families.contains(RouteBodyFamily::loading));
    // value(0) gives an empty text if no message was recorded, so the comparison fails cleanly
    // instead of reading outside the list.
    QCOMPARE(messages.value(0), QStringLiteral("A carregar produtos de crédito…"));
    QCOMPARE(families.last(), RouteBodyFamily::products);

    // The credit stages never get the placeholder.
    families.clear();
    // Here the body goes straight to the stage screen, with no loading family at any notification
    // in between.
    await(world.page->select(QStringLiteral("credit-approval")));
    QVERIFY(!families.contains(RouteBodyFamily::loading));
    QCOMPARE(families.last(), RouteBodyFamily::creditStages);
}

void WorkspacePageTest::creditRoutesShareOneStageScreen()
{
    PageWorld world(Json{{"id", "u1"}, {"role", "analyst"}, {"name", "Graça"}});
    // An empty list of scopes leaves the analyst with the default routes of the role.
    world.repository.script.answer(kScopes, Json::array());
    testing_support::ScriptedFileService files;
    // Replaces the guarded body with the application's real screens. It is set before open so that
    // the first body already comes from this factory.
    world.factory = workspaceBodyFactory(files);
    world.open();
    world.settle();
    await(world.page->select(QStringLiteral("financial-analysis")));
    auto *screen = qobject_cast<CreditStagesView *>(world.page->body());
    QVERIFY(screen);
    QCOMPARE(screen->route(), QStringLiteral("financial-analysis"));
    QCOMPARE(screen->role(), QStringLiteral("analyst"));
    // Kept beside the raw pointer to notice the deletion at the end, after which the raw one must
    // not be used.
    const QPointer<CreditStagesView> kept = screen;

    // Another credit route: the same screen, now on the new stage.
    await(world.page->select(QStringLiteral("credit-approval")));
    // Equal pointers prove that the screen was reused. The checks after it prove that its route,
    // its controller and its title all moved to the new stage.
    QCOMPARE(world.page->body(), static_cast<QWidget *>(screen));
    QCOMPARE(screen->route(), QStringLiteral("credit-approval"));
    QCOMPARE(screen->controller().stage(), QStringLiteral("credit-approval"));
    QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("stageTitle"))->text(), QStringLiteral("Aprovar crédito"));

    // Leaving the credit routes ends it.
    await(world.page->select(QStringLiteral("requests")));
    // The body is replaced at once, while the old screen may be deleted only when the event loop
    // runs, so that part is waited for.
    QVERIFY(world.page->body() != static_cast<QWidget *>(kept.data()));
    QTRY_VERIFY(kept.isNull());
}

// Two reasons for refusal are tried in turn: a route outside the operator's role, and an allowed
// route while the page is busy. Both leave the dashboard in place.
void WorkspacePageTest::refusedSelectionsAreSilent()
{
    PageWorld world(Json{{"id", "u2"}, {"role", "operator"}, {"name", "Rui"}});
    world.repository.script.answer(kScopes, Json::array());
    world.open();
    world.settle();
    await(world.page->select(QStringLiteral("products")));
    QCOMPARE(world.page->route(), QStringLiteral("dashboard"));
    world.controller().setBusy(true);
    await(world.page->select(QStringLiteral("clients")));
    QCOMPARE(world.page->route(), QStringLiteral("dashboard"));
    world.controller().setBusy(false);
    // The same selection goes through once busy is lifted, which shows that busy, and not the
    // role, had stopped it.
    world.repository.script.answer(listPath(QStringLiteral("clients")), list({"Ana"}));
    await(world.page->select(QStringLiteral("clients")));
    QCOMPARE(world.page->route(), QStringLiteral("clients"));
    // The user gets no dialog for a refused selection, so callers cannot expect one to explain it.
    QVERIFY(world.dialogs.shown().isEmpty());
}

void WorkspacePageTest::selectingTheCurrentRouteClearsTheSearch()
{
    PageWorld world;
    world.repository.script.answer(listPath(QStringLiteral("clients")), list({"Ana", "Rui"}));
    // The box below holds the text with spaces around it, but this path has none: the search text
    // has to be trimmed before it is sent.
    world.repository.script.answer(listPath(QStringLiteral("clients"), QStringLiteral("Ana")), list({"Ana"}));
    world.open();
    world.settle();
    await(world.page->select(QStringLiteral("clients")));
    auto *box = world.page->findChild<QLineEdit *>(QStringLiteral("workspaceSearch"));
    box->setText(QStringLiteral(" Ana "));
    // Puts the list on its second page first. A new search must go back to offset 0, or it would
    // skip the first 50 matches; the scripted path asks for offset 0 too.
    world.controller().setOffset(50);
    QTest::mouseClick(world.page->findChild<QPushButton *>(QStringLiteral("workspaceSearchButton")), Qt::LeftButton);
    QTRY_COMPARE(world.page->rows().size(), size_t(1));
    QCOMPARE(world.controller().offset(), 0);
    // Choosing the route that is already open is a reset: the box empties and the full list of two
    // rows is read again.
    await(world.page->select(QStringLiteral("clients")));
    QVERIFY(box->text().isEmpty());
    QCOMPARE(world.page->rows().size(), size_t(2));
}

// Goes to and fro between routes with and without a search box. The box is the same widget
// throughout, so both showing and hiding it are tried.
void WorkspacePageTest::searchBoxRules()
{
    PageWorld world;
    world.repository.script.answer(listPath(QStringLiteral("requests")), list({"P1"}));
    world.open();
    world.settle();
    auto *box = world.page->findChild<QLineEdit *>(QStringLiteral("workspaceSearch"));
    QVERIFY(!box->isVisible());
    await(world.page->select(QStringLiteral("requests")));
    QVERIFY(box->isVisible());
    await(world.page->select(QStringLiteral("finance-overdue")));
    QVERIFY(!box->isVisible());
    await(world.page->select(QStringLiteral("credit-approval")));
    QVERIFY(box->isVisible());
}

void WorkspacePageTest::scopeReplacesAForbiddenRoute()
{
    PageWorld world(Json{{"id", "u2"}, {"role", "operator"}, {"name", "Rui"}});
    // The scope leaves out the dashboard, the route the page starts on.
    world.repository.script.answer(kScopes, Json::parse(R"([{"role": "operator", "routes": ["clients", "pending"]}])"));
    world.repository.script.answer(listPath(QStringLiteral("clients")), list({"Ana"}));
    world.open();
    // Waited for, since the page can move only after the scopes have been read. It lands on
    // clients, here the first route of the scope.
    QTRY_COMPARE(world.page->route(), QStringLiteral("clients"));
    world.settle();
    QCOMPARE(world.page->roleScope().value_or(QStringList()),
             (QStringList{QStringLiteral("clients"), QStringLiteral("pending")}));
    QVERIFY(!world.page->canAccess(QStringLiteral("dashboard")));
    // The scope also closes the home: entry, although the text of the scope mentions neither it
    // nor the dashboard.
    QVERIFY(!world.page->canAccess(QStringLiteral("home:overdue")));
    QCOMPARE(world.page->rows().size(), size_t(1));
}

void WorkspacePageTest::scopeAlsoSteersTheNavigation()
{
    PageWorld world(Json{{"id", "u3"}, {"role", "guarantor"}});
    // The read of the scopes fails, so the navigation has to rest on the default routes of the
    // role.
    world.repository.script.fail(kScopes, QStringLiteral("Sem ligação."));
    world.open();
    world.settle();
    const QStringList guarantorRoutes{QStringLiteral("dashboard"), QStringLiteral("simulator"),
                                      QStringLiteral("documents"), QStringLiteral("client-guarantors"),
                                      QStringLiteral("pending"), QStringLiteral("finance-overdue"),
                                      QStringLiteral("finance-upcoming")};
    const QStringList offered = sideBarRoutes(*world.page);
    QVERIFY(offered.contains(QStringLiteral("client-guarantors")));
    // The list is an upper limit: the side bar may offer fewer of these routes but none beside
    // them.
    for (const QString &route : offered)
        QVERIFY2(guarantorRoutes.contains(route), qPrintable(route));
    QVERIFY(!world.page->roleScope()); // a failed read keeps the defaults
}

void WorkspacePageTest::leavingSettingsAsksFirst()
{
    PageWorld world;
    world.open();
    world.settle();
    await(world.page->select(QStringLiteral("organization-settings")));
    QCOMPARE(world.page->body()->objectName(), QStringLiteral("guardedSettings"));
    GuardedBody *guarded = world.guarded;
    // A refusal keeps the route. The list for clients is scripted only afterwards, as the first
    // attempt must not get as far as reading it.
    guarded->answer = false;
    await(world.page->select(QStringLiteral("clients")));
    QCOMPARE(guarded->asked, 1);
    QCOMPARE(world.page->route(), QStringLiteral("organization-settings"));
    guarded->answer = true;
    world.repository.script.answer(listPath(QStringLiteral("clients")), list({"Ana"}));
    await(world.page->select(QStringLiteral("clients")));
    // Two in all: each attempt to leave asks once, and an earlier answer is not remembered.
    QCOMPARE(guarded->asked, 2);
    QCOMPARE(world.page->route(), QStringLiteral("clients"));

    // Leaving the general settings never asks.
    await(world.page->select(QStringLiteral("general-settings")));
    // Read again because the general settings got a new body. The old pointer belongs to the
    // screen that was left, whose count had reached two.
    GuardedBody *general = world.guarded;
    await(world.page->select(QStringLiteral("dashboard")));
    QCOMPARE(general->asked, 0);
    QCOMPARE(world.page->route(), QStringLiteral("dashboard"));
}

void WorkspacePageTest::clientCategoryWhileBusyKeepsTheRoute()
{
    PageWorld world;
    world.open();
    world.settle();
    world.controller().setBusy(true);
    // The choice of category is kept even when the route cannot change. The two are separate:
    // category first, then the route if the page is free.
    world.page->selectClientCategory(QStringLiteral("Fiadores"));
    QCOMPARE(world.page->clientCategory(), QStringLiteral("Fiadores"));
    QCOMPARE(world.page->route(), QStringLiteral("dashboard"));
    world.controller().setBusy(false);
    world.repository.script.answer(listPath(QStringLiteral("businesses")), list({"Loja"}));
    world.page->selectClientCategory(QStringLiteral("Empresas"));
    // selectClientCategory gives back nothing to await, so the change of route has to be waited
    // for.
    QTRY_COMPARE(world.page->route(), QStringLiteral("businesses"));
    QCOMPARE(world.page->clientStatusFilter(), QStringLiteral("Todos"));
}

// Choices arrive as the labels the user sees and are turned into routes: "Estornos" opens
// finance-reversals. A label that is also a client category sets the category with the route.
void WorkspacePageTest::submoduleChoices()
{
    PageWorld world;
    world.open();
    world.settle();
    await(world.page->selectSubmodule(QStringLiteral("Estornos")));
    QCOMPARE(world.page->route(), QStringLiteral("finance-reversals"));
    world.repository.script.answer(listPath(QStringLiteral("co-signers")), list({"Co"}));
    await(world.page->selectSubmodule(QStringLiteral("Co-assinantes")));
    QCOMPARE(world.page->route(), QStringLiteral("co-signers"));
    QCOMPARE(world.page->clientCategory(), QStringLiteral("Co-assinantes"));
    // An area has no route of its own: choosing it opens one of its screens, here cash-entries,
    // while the page title names the area.
    await(world.page->selectArea(Area::treasury));
    QCOMPARE(world.page->route(), QStringLiteral("cash-entries"));
    QCOMPARE(world.page->pageTitle(), QStringLiteral("Tesouraria"));
}

void WorkspacePageTest::mutateReportsAndReloads()
{
    PageWorld world;
    world.open();
    world.settle();
    QString title;
    // Queued before the call because the dialog opens while mutate is being awaited. The first
    // step runs with the dialog open and shows that the page is still busy then; the second closes
    // it so that mutate can finish.
    world.dialogs.expect(QStringLiteral("resultDialog"),
                         {[&](QDialog &dialog) {
                              title = dialog.findChild<QLabel *>(QStringLiteral("resultTitleLabel"))->text();
                              QVERIFY(world.page->busy());
                          },
                          steps::click(QStringLiteral("resultCloseButton"))});
    // Opening the page has already moved these counters, so the test compares differences and not
    // totals.
    const int verifications = world.session.verifications;
    const int pendingReads = world.repository.pendingReads;
    await(world.page->mutate(QStringLiteral("POST"), QStringLiteral("/clients"), Json{{"name", "Ana"}}));
    QCOMPARE(title, QStringLiteral("Operação confirmada"));
    QCOMPARE(world.repository.script.writes().size(), 1);
    QVERIFY(!world.page->busy());
    QCOMPARE(world.session.verifications, verifications + 1); // the route was read again
    // At least two more pending reads are asked for, not an exact number, so a further refresh
    // does not break the test.
    QVERIFY(world.repository.pendingReads >= pendingReads + 2);
    QVERIFY(world.dialogs.failures().isEmpty());
}

void WorkspacePageTest::mutateFailureIsReported()
{
    PageWorld world;
    world.repository.script.failWrite(QStringLiteral("POST"), QStringLiteral("/clients"),
                                      QStringLiteral("O documento já está registado."), 409);
    // The failing write was scripted above, with a conflict status and a message. The message must
    // reach the dialog word for word, under the title for an operation that was not confirmed.
    world.open();
    world.settle();
    QString title;
    QString message;
    world.dialogs.expect(QStringLiteral("resultDialog"),
                         {[&](QDialog &dialog) {
                              title = dialog.findChild<QLabel *>(QStringLiteral("resultTitleLabel"))->text();
                              message = dialog.findChild<QLabel *>(QStringLiteral("resultMessageLabel"))->text();
                          },
                          steps::click(QStringLiteral("resultCloseButton"))});
    const int verifications = world.session.verifications;
    const auto outcome = await(world.page->mutate(QStringLiteral("POST"), QStringLiteral("/clients"), Json::object()));
    QVERIFY(outcome.ok()); // nothing is thrown to the caller
    QCOMPARE(title, QStringLiteral("Operação não confirmada"));
    QCOMPARE(message, QStringLiteral("O documento já está registado."));
    // The route is read again after a failure too, just as after a success, so the screen shows
    // what the server now holds.
    QCOMPARE(world.session.verifications, verifications + 1);
    QVERIFY(!world.page->busy());
}

void WorkspacePageTest::mutateWhileBusyDoesNothing()
{
    PageWorld world;
    world.open();
    world.settle();
    world.controller().setBusy(true);
    await(world.page->mutate(QStringLiteral("POST"), QStringLiteral("/clients"), Json::object()));
    QVERIFY(world.repository.script.writes().isEmpty());
    QVERIFY(world.dialogs.shown().isEmpty());
    // The busy flag was set by someone else. A mutate that was turned away must leave it alone and
    // not clear it on the way out.
    QVERIFY(world.page->busy());
}

// The state changes take effect inside setState: the checks right after it do not wait. Only the
// read that follows the return is waited for.
void WorkspacePageTest::lifecycleStopsAndResumesThePoll()
{
    PageWorld world;
    world.open();
    world.settle();
    QVERIFY(world.controller().pollArmed());
    world.lifecycle.setState(LifecycleSource::State::Inactive);
    QVERIFY(!world.controller().foreground());
    QVERIFY(!world.controller().pollArmed());
    const int verifications = world.session.verifications;
    world.lifecycle.setState(LifecycleSource::State::Resumed);
    QVERIFY(world.controller().foreground());
    QVERIFY(world.controller().pollArmed());
    // Coming back to the foreground brings one new verification at once instead of leaving it to
    // the next poll.
    QTRY_COMPARE(world.session.verifications, verifications + 1);
}

void WorkspacePageTest::drawerBelowAThousand()
{
    PageWorld world;
    // The widest width that still uses a drawer; at 1000 the side bar is docked.
    world.open(999);
    world.settle();
    auto *drawerButton = world.page->findChild<QToolButton *>(QStringLiteral("topBarDrawer"));
    QVERIFY(!world.page->widthClass().wide);
    QVERIFY(drawerButton->isVisible());
    QVERIFY(!world.page->drawerOpen());
    drawerButton->click();
    QVERIFY(world.page->drawerOpen());
    auto *navigation = world.page->sideBar();
    QWidget *simulator = sideBarRowFor(*world.page, QStringLiteral("simulator"));
    QVERIFY(simulator);
    // The simulator reads its metrics when it opens, so the answer has to be there before the
    // click.
    world.repository.script.answer(QStringLiteral("/dashboard"), Json{{"products", 1}});
    QTest::mouseClick(simulator, Qt::LeftButton);
    QVERIFY(!world.page->drawerOpen()); // closed before the route opens
    QTRY_COMPARE(world.page->route(), QStringLiteral("simulator"));
    drawerButton->click();
    QVERIFY(world.page->drawerOpen());
    // A key press goes to the active window, so the test waits for activation before it sends
    // Escape.
    world.page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(world.page.get()));
    QTest::keyClick(navigation, Qt::Key_Escape);
    QVERIFY(!world.page->drawerOpen());

    // From here on only the size changes. The width class is checked straight after each resize,
    // with no wait, and the same side bar is now docked and visible.
    world.page->resize(1000, 800);
    QVERIFY(world.page->widthClass().wide);
    QVERIFY(!drawerButton->isVisible());
    QVERIFY(navigation->isVisible());
    // 719 and 519 are the first widths below the compact and narrow limits.
    world.page->resize(719, 800);
    QVERIFY(world.page->widthClass().compact);
    QVERIFY(!world.page->widthClass().narrow);
    world.page->resize(519, 800);
    QVERIFY(world.page->widthClass().narrow);
}

void WorkspacePageTest::searchShortcutCallsTheOpener()
{
    PageWorld world;
    world.open();
    world.settle();
    // The shortcut fires only in an active window, hence the wait here and again after the dialog
    // has closed.
    world.page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(world.page.get()));
    // The page's own opener: the search dialog, closed here.
    world.dialogs.expect(QStringLiteral("workspaceSearchDialog"), {steps::click(QStringLiteral("searchCloseButton"))});
    QTest::keyClick(world.page.get(), Qt::Key_K, Qt::ControlModifier);
    QTRY_COMPARE(world.dialogs.pending(), 0);
    QVERIFY(world.dialogs.failures().isEmpty());
    // A modal dialog still open would block the page, so it must be gone, and deleted as well,
    // before the second key press.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY(!world.page->findChild<QDialog *>(QStringLiteral("workspaceSearchDialog")));
    world.page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(world.page.get()));
    int opened = 0;
    // From now on this opener takes the place of the page's dialog. The count proves that one key
    // press calls it once.
    world.page->setSearchOpener([&] { ++opened; });
    QTest::keyClick(world.page.get(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(opened, 1);
    // While the page is busy the shortcut does nothing, so the count stays at one.
    world.controller().setBusy(true);
    QTest::keyClick(world.page.get(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(opened, 1);
}

// The failure has a body of its own with a retry button. Retrying reads the same path again, so
// changing the script in between is enough to turn the error into the risk centre.
void WorkspacePageTest::riskCentreFailureOffersARetry()
{
    PageWorld world;
    const QString risk = listPath(QStringLiteral("risk-scores"));
    world.repository.script.fail(risk, QStringLiteral("Servidor indisponível."), 503);
    world.open();
    world.settle();
    await(world.page->select(QStringLiteral("risk-scores")));
    QCOMPARE(world.page->bodyFamily(), RouteBodyFamily::riskError);
    auto *retry = world.page->findChild<QPushButton *>(QStringLiteral("riskCenterRetry"));
    QVERIFY(retry && retry->isEnabled());
    world.repository.script.answer(risk, list({"score"}));
    retry->click();
    QTRY_COMPARE(world.page->bodyFamily(), RouteBodyFamily::riskCenter);
}

void WorkspacePageTest::organisationNameFromTheDirectory()
{
    // The profile has only the id of the organisation, so the name must come from the directory
    // entry with the same id, o2, and not from the first one listed.
    PageWorld world(Json{{"id", "u1"}, {"role", "manager"}, {"organization_id", "o2"}});
    world.repository.script.answer(QStringLiteral("/organizations/mine"),
                                   Json::parse(R"([{"id": "o1", "name": "Uma"}, {"id": "o2", "name": " Caixa Sul "}])"));
    world.open();
    world.settle();
    // The scripted name has spaces around it; the resolved one is trimmed.
    QTRY_COMPARE(world.page->resolvedOrganizationName(), QStringLiteral("Caixa Sul"));
    QCOMPARE(world.page->profileOrganizationName(), QStringLiteral("Caixa Sul"));
    // The name found also ends up as the trade name in the institution settings, for which the
    // server had no saved row. This happens later than opening, so it is waited for.
    QTRY_COMPARE(world.page->institutionSettings().saved().value("tradeName", std::string()), std::string("Caixa Sul"));
}

void WorkspacePageTest::organisationSwitch()
{
    PageWorld world(Json{{"id", "u1"}, {"role", "manager"}, {"organization_id", "o1"}, {"organization_name", "Uma"}});
    world.open();
    world.settle();
    QCOMPARE(world.page->organizationId(), QStringLiteral("o1"));
    // The signal tells the owner that the page belongs to another organisation. It must come only
    // after a switch that really changed it.
    QSignalSpy switched(world.page.get(), &WorkspacePage::organizationSwitched);

    // The server keeps the organisation: nothing to rebuild.
    await(world.page->switchOrganization(QStringLiteral("o1")));
    QCOMPARE(switched.count(), 0);

    // The outcome is read from the profile the session gives back, so the test prepares one with
    // the new id. In the call before, the profile still said o1 and no signal was sent.
    world.session.nextProfile = Json{{"id", "u1"}, {"role", "manager"}, {"organization_id", "o2"}};
    await(world.page->switchOrganization(QStringLiteral("o2")));
    QCOMPARE(switched.count(), 1);
    QCOMPARE(world.repository.script.writes().last().path, QStringLiteral("/organizations/select"));
    QCOMPARE(world.repository.script.writes().last().body, (Json{{"organizationId", "o2"}}));

    // A refused switch is reported and changes nothing.
    world.repository.script.failWrite(QStringLiteral("POST"), QStringLiteral("/organizations/select"),
                                      QStringLiteral("Sem acesso a esta organização."), 403);
    QString message;
    // Queued before the refused call, whose dialog has to be closed before the await can end.
    world.dialogs.expect(QStringLiteral("resultDialog"),
                         {[&](QDialog &dialog) {
                              message = dialog.findChild<QLabel *>(QStringLiteral("resultMessageLabel"))->text();
                          },
                          steps::click(QStringLiteral("resultCloseButton"))});
    const int verifications = world.session.verifications;
    await(world.page->switchOrganization(QStringLiteral("o3")));
    QCOMPARE(message, QStringLiteral("Sem acesso a esta organização."));
    // After a refusal the session is not verified again and no signal follows, so the count of
    // switches stays at one.
    QCOMPARE(world.session.verifications, verifications);
    QCOMPARE(switched.count(), 1);
}

void WorkspacePageTest::riskCentrePages()
{
    PageWorld world;
    // Fifty rows fill a page completely, which is the sign that more may follow. The second page
    // has twelve, fewer than fifty, and so must be the last.
    Json fifty = Json::array();
    for (int i = 0; i < 50; ++i)
        fifty.push_back(Json{{"id", "r" + std::to_string(i)}});
    Json twelve = Json::array();
    for (int i = 0; i < 12; ++i)
        twelve.push_back(Json{{"id", "s" + std::to_string(i)}});
    world.repository.script.answer(listPath(QStringLiteral("risk-scores")), fifty);
    world.repository.script.answer(QStringLiteral("/risk-scores?limit=50&offset=50&q="), twelve);
    world.open();
    world.settle();
    await(world.page->select(QStringLiteral("risk-scores")));
    QCOMPARE(world.page->bodyFamily(), RouteBodyFamily::riskCenter);
    auto *previous = world.page->findChild<QPushButton *>(QStringLiteral("riskCenterPrevious"));
    auto *next = world.page->findChild<QPushButton *>(QStringLiteral("riskCenterNext"));
    QVERIFY(previous && next);
    // At offset 0 there is nothing before, while the full page leaves the way forward open.
    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());
    next->click();
    QTRY_COMPARE(world.page->rows().size(), size_t(12));
    // The rows can be in place before the loading flags are down, so the offset and the buttons
    // are checked only after settling.
    world.settle();
    QCOMPARE(world.controller().offset(), 50);
    // The same button pointers are used on the second page: the body is updated in place when the
    // page changes.
    QVERIFY(previous->isEnabled());
    QVERIFY(!next->isEnabled());
    QVERIFY(world.page->findChild<QWidget *>(QStringLiteral("riskCenterPager"))->isVisible());
}

void WorkspacePageTest::dashboardPeriodChoice()
{
    PageWorld world;
    // The period spans the whole month. 2027 is not a leap year, so February ends on the 28th.
    const QString february = QStringLiteral("/dashboard?from=2027-02-01&to=2027-02-28");
    world.repository.script.answer(february, Json{{"clients", 2}});
    world.open();
    world.settle();
    // Taken after settling, so that a later difference can come only from the choice of period.
    const int reads = world.repository.script.reads().size();
    // Any day stands for its month: 2 March gives the same period as the clock's 15 March.
    world.page->setDashboardPeriod(dashboardMonth(QDate(2027, 3, 2))); // the period shown: nothing to do
    QCOMPARE(world.repository.script.reads().size(), reads);
    // 10 February becomes 1 to 28 February, a different period, so the metrics are read anew from
    // the path scripted above.
    world.page->setDashboardPeriod(dashboardMonth(QDate(2027, 2, 10)));
    QTRY_COMPARE(world.controller().metrics(), (Json{{"clients", 2}}));
    QVERIFY(world.repository.script.reads().contains(february));
}

// The page is shown, activated and sent key presses, so a full QApplication with a window system
// plugin is needed.
QTEST_MAIN(WorkspacePageTest)
#include "workspace_page_test.moc"
