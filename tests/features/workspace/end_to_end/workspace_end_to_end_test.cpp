/*
 * Runs the desktop client against a server harness and checks both what the user sees and what the
 * server holds. A test takes a harness from the shared pool, builds a TestDevice, a DialogScript
 * and an AppRun, signs in, then acts through the page and its widgets. Dialogs are scripted:
 * expectations are queued before the action that opens them, and the test then checks that none is
 * pending and no step failed. Tests with a _data function run once for each row
 * addServerBackendRows() adds; the organisation switch and the pictures ask for the Sqlite harness
 * themselves.
 */
#include "app/bootstrap/root.h"
#include "core/api/repository.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/stages/credit_stages_view.h"
#include "features/auth/application/session_view_model.h"
#include "features/workspace/application/workspace_controller.h"
#include "features/workspace/domain/route_access.h"
#include "features/workspace/domain/route_keys.h"
#include "features/notifications/application/workspace_notifications.h"
#include "features/notifications/domain/notification_state.h"
#include "features/notifications/presentation/notification_bell.h"
#include "features/workspace/presentation/chrome/account_menu_button.h"
#include "features/workspace/presentation/chrome/side_bar.h"
#include "features/workspace/presentation/page/workspace_page.h"
#include "features/workspace/presentation/pending/pending_writes_view.h"
#include "features/workspace/presentation/records/accounting_periods_body.h"
#include "features/workspace/presentation/records/client_screen.h"
#include "features/workspace/presentation/records/records_list.h"
#include "features/workspace/presentation/records/records_table.h"
#include "features/workspace/presentation/records/reports_summary.h"
#include "app/bootstrap/session_test_rig.h"
#include "app/bootstrap/workspace_test_rig.h"
#include "app/brand/brand_notifiers.h"
#include "app/theme/app_theme.h"
#include "app/theme/widgets/active_theme.h"
#include "server/resources/requests/credit_seed.h"
#include "support/await.h"
#include "support/server_pool.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <QTest>

using namespace testing_support;
using Showing = Root::Showing;
namespace steps = testing_support::dialog_steps;

namespace {

// Passed as a millisecond timeout to the QTRY macros and qWaitFor below, so the waits here follow
// the rig's own limit.
constexpr int startUpWait = workspaceWait;

// The screen class the page mounts for a family it has a screen for.
const char *screenClassOf(RouteBodyFamily family)
{
    // The names are matched through QObject::inherits(), which compares strings from the
    // meta-object. Renaming one of these classes compiles without complaint here and only shows up
    // as a failing route check.
    switch (family) {
    case RouteBodyFamily::recordList:
        return "RecordsList";
    case RouteBodyFamily::clients:
        return "ClientScreen";
    case RouteBodyFamily::accountingPeriods:
        return "AccountingPeriodsBody";
    case RouteBodyFamily::reportsSummary:
        return "ReportsSummary";
    case RouteBodyFamily::pending:
        return "PendingWritesView";
    case RouteBodyFamily::creditStages:
        return "CreditStagesView";
    // Null tells the caller to skip the class check; such a route must still show a visible body.
    default:
        return nullptr;
    }
}

// The shown side bar row named `name` (rows replaced a moment ago wait
// hidden for their deletion).
QWidget *shownRow(WorkspacePage &page, const QString &name)
{
    // findChild() would return the first match even if it is a hidden leftover, so every match is
    // looked at. isVisible() is also false under a hidden ancestor, which makes a row inside a
    // hidden container count as absent.
    for (QWidget *row : page.sideBar()->findChildren<QWidget *>(name)) {
        if (row->isVisible())
            return row;
    }
    return nullptr;
}

// Clicks the side bar's row of `entry` (a group's sub-item opens its group first).
bool clickSideBar(WorkspacePage &page, const SideBarEntry &entry, const QString &group = {})
{
    // The object name carries the label, and for a sub-item the group as well: label "B" in group
    // "A" is looked up as "sideBarSubItem:A/B". The same label in two groups therefore stays
    // distinct.
    const QString name = group.isEmpty() ? QString(QStringLiteral("sideBarItem:") + entry.label)
                                         : QString(QStringLiteral("sideBarSubItem:") + group + u'/' + entry.label);
    QWidget *row = shownRow(page, name);
    // The group header is clicked only when the sub-item is not shown, so a group that is already
    // open is left as it is.
    if (!row && !group.isEmpty()) {
        QWidget *header = shownRow(page, QStringLiteral("sideBarGroup:") + group);
        if (!header)
            return false;
        QTest::mouseClick(header, Qt::LeftButton);
        // The sub-item may appear some time after the click, so it is looked up by name until it
        // shows or two seconds pass.
        if (!QTest::qWaitFor([&] { return shownRow(page, name) != nullptr; }, 2000))
            return false;
        row = shownRow(page, name);
    }
    if (!row)
        return false;
    // True means the click was delivered, not that the route has opened; the caller waits for the
    // route itself.
    QTest::mouseClick(row, Qt::LeftButton);
    return true;
}

// The texts of the shown list's first column... of every cell, joined per row.
QStringList shownRows(WorkspacePage &page)
{
    // The list stays empty when the page has no table or the table is hidden, so a check on it
    // fails instead of reading rows the user cannot see.
    QStringList rows;
    auto *table = page.findChild<RecordsTable *>();
    if (!table || !table->isVisibleTo(&page))
        return rows;
    const QAbstractItemModel *model = table->view()->model();
    // Cells come from the model, not from what is painted, so rows scrolled out of view count too.
    // Joining them with a space lets a search text match across two neighbouring cells.
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(u' ');
    }
    return rows;
}

// Case is ignored but accents are not: "Ana Mussa 4321" is found in a row reading "ANA MUSSA
// 4321", while "Amelia" is not found in "Amélia". An empty list gives false.
bool anyContains(const QStringList &texts, const QString &part)
{
    for (const QString &text : texts) {
        if (text.contains(part, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The feedback dialog that ends a write, closed; `title` is what it said.
void expectFeedback(testing_support::ScriptedDialogService &dialogs, QString *title)
{
    // The steps run in order, so the title is read before the close button is clicked. `title` is
    // written only when the dialog appears, so it must outlive that moment and should be read
    // after the expectation has been met.
    dialogs.expect(QStringLiteral("resultDialog"),
                   {[title](QDialog &dialog) { *title = dialog.findChild<QLabel *>(QStringLiteral("resultTitleLabel"))->text(); },
                    steps::click(QStringLiteral("resultCloseButton"))});
}

} // namespace

// Qt Test calls the private slots in their declared order and pairs each test with the slot of the
// same name ending in _data. A test declared without one runs a single time.
class WorkspaceEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void managerOpensEveryRoute_data() { addServerBackendRows(); }
    void managerOpensEveryRoute();
    void operatorSeesOnlyTheOperatorSet_data() { addServerBackendRows(); }
    void operatorSeesOnlyTheOperatorSet();
    void organisationSwitchRebuildsTheWorkspace();
    void clientsOfEveryKindFromTheCreationForms_data() { addServerBackendRows(); }
    void clientsOfEveryKindFromTheCreationForms();
    void committeeNoticeReachesTheAnalystsBell_data() { addServerBackendRows(); }
    void committeeNoticeReachesTheAnalystsBell();
    void lostAnswerIsSettledFromThePendingView_data() { addServerBackendRows(); }
    void lostAnswerIsSettledFromThePendingView();
    void searchFindsAClientTypedWithoutAccents_data() { addServerBackendRows(); }
    void searchFindsAClientTypedWithoutAccents();
    // Pictures for the documentation, only when ORBALEND_WORKSPACE_SCREENSHOTS
    // names a folder.
    void workspaceScreenshots();

private:
    // Owned by the test object, so it outlives each AppRun built on a harness it hands out.
    ServerPool m_pool;
};

void WorkspaceEndToEndTest::managerOpensEveryRoute()
{
    // The macro leaves `harness` in scope for the backend of the current data row.
    FETCH_SERVER(m_pool, harness);
    const DemoCredentials manager = harness.demoUser(QStringLiteral("manager"));
    TestDevice device;
    DialogScript script;
    // The run is given the device and the dialog service, so both are declared before it. Locals
    // are destroyed in reverse order, which ends the run while the two still exist.
    AppRun run(connectOptions(configFor(harness), device), script.service);
    WorkspacePage *page = signInToWorkspace(run, manager.email, manager.password);
    QVERIFY(page);
    QCOMPARE(page->route(), QStringLiteral("dashboard"));

    // Read errors are collected instead of stopping the loop, so one run names each route that
    // failed to read. A route that does not open, or opens the wrong screen, still ends the test
    // at once.
    QStringList failed;
    for (const QString &route : defaultRoutes(WorkspaceRole::Manager)) {
        QVERIFY2(openRoute(*page, route), qPrintable(route));
        QCOMPARE(page->route(), route);
        QVERIFY2(page->body() && page->body()->isVisibleTo(page), qPrintable(route));
        // The top bar must follow the route; a title left over from the previous screen would
        // differ here.
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("topBarTitle"))->text(), page->pageTitle());
        if (const char *screenClass = screenClassOf(page->bodyFamily()))
            QVERIFY2(page->body()->inherits(screenClass), qPrintable(route));
        if (const std::optional<QString> error = page->controller().error())
            failed << route + QStringLiteral(": ") + *error;
        // The credit routes read through their own screen's controller.
        if (auto *stages = qobject_cast<CreditStagesView *>(page->body())) {
            const CreditStagesController &stage = stages->controller();
            // This view's reading is separate from the page controller's, so the page may be done
            // while the stage is still loading or refreshing. Its error means little until both
            // have ended.
            QVERIFY(QTest::qWaitFor([&] { return !stage.loading() && !stage.refreshing(); }, startUpWait));
            // The stage's identifier is the route string itself, so a screen mounted for the wrong
            // stage is caught here.
            QCOMPARE(stage.stage(), route);
            if (const std::optional<QString> error = stage.error())
                failed << route + QStringLiteral(": ") + *error;
        }
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(u'\n')));

    // A client of the demo data opens in its detail dialog from its row menu.
    QVERIFY(openRoute(*page, QStringLiteral("clients")));
    auto *clients = qobject_cast<ClientScreen *>(page->body());
    QVERIFY(clients);
    // The details action below works on row 0, so the list must hold at least one row.
    QVERIFY(!page->rows().empty());
    QString detailTitle;
    // Queued before the action because the dialog comes up while the await below is running. The
    // title is captured first and the Done button then closes the dialog.
    script.service.expect(QStringLiteral("recordDetails"),
                          {[&detailTitle](QDialog &dialog) { detailTitle = dialog.windowTitle(); },
                           steps::click(QStringLiteral("recordDetailsDone"))});
    QVERIFY(await(clients->list()->runAction(QStringLiteral("details"), 0)).ok());
    QVERIFY2(script.service.failures().isEmpty(), qPrintable(script.service.failures().join(u'\n')));
    QCOMPARE(script.service.pending(), 0);
    QCOMPARE(run.root->currentPage(), page); // no sign-out on the way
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
    // section() with a start index and no end returns everything from the second part on. A key
    // "x:operator" gives "operator", while "x:operator:y" would give "operator:y" and fail, so the
    // role has to be the last part.
    QCOMPARE(run.root->workspaceKey().section(u':', 1), QStringLiteral("operator"));

    QStringList screens;
    // Held in a local so that routes() is read from an object that lives as long as the loop over
    // it.
    const RouteAccess access = page->access();
    for (const QString &route : access.routes()) {
        // Routes beginning with "home:" are left out here, so the loops below do not try to open
        // them as screens.
        if (!route.startsWith(u"home:"))
            screens << route;
    }
    // Every row of the side bar opens an operator's screen, which reads
    // without an error.
    const std::vector<SideBarEntry> entries = page->sideBar()->entries();
    QStringList opened;
    for (const SideBarEntry &entry : entries) {
        // Each entry is flattened into pairs of row and group label. A plain item gives one pair
        // with an empty group; a group with two children gives two pairs and none for its own
        // header, which is what clickSideBar() expects.
        std::vector<std::pair<SideBarEntry, QString>> rows;
        if (entry.kind == SideBarEntry::Kind::item)
            rows.push_back({entry, QString()});
        for (const SideBarEntry &child : entry.children)
            rows.push_back({child, entry.label});
        for (const auto &[row, group] : rows) {
            // The side bar must not offer a route outside the operator's access, so this is
            // checked before the click.
            QVERIFY2(screens.contains(row.route), qPrintable(row.route));
            QVERIFY2(clickSideBar(*page, row, group), qPrintable(row.label));
            // The click returns before the navigation is done, so the route is awaited first and
            // the screen's reading after it. Checking the error earlier could see the state of the
            // previous screen.
            QTRY_COMPARE_WITH_TIMEOUT(page->route(), row.route, startUpWait);
            QVERIFY(settled(*page));
            const QString error = page->controller().error().value_or(QString());
            QVERIFY2(error.isEmpty(), qPrintable(row.route + u' ' + error));
            opened << row.route;
        }
    }
    // An empty side bar would run the loop above zero times and pass, so one known route must have
    // been opened.
    QVERIFY(opened.contains(QStringLiteral("clients")));
    // The screens the side bar leaves to the top bar open too.
    for (const QString &route : screens) {
        QVERIFY2(openRoute(*page, route), qPrintable(route));
        const QString error = page->controller().error().value_or(QString());
        QVERIFY2(error.isEmpty(), qPrintable(route + u' ' + error));
    }

    // The page refuses the rest.
    for (const QString &route : defaultRoutes(WorkspaceRole::Manager)) {
        if (page->canAccess(route))
            continue;
        const QString before = page->route();
        // select() reports success even for a refused route, so the refusal can be seen only in
        // the route staying what it was.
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
        // Confirms that the page and the server agree: a route the page would open does not belong
        // in this list.
        QVERIFY(!page->canAccess(route));
        const Outcome<Json> read = await(api.get(routeEndpoint(route, 0, QString(), QString())));
        // Anything but 403 counts as a failure, a 200 as much as a 404 or a 500, and the status is
        // kept for the message.
        if (read.apiStatus() != 403)
            answered << route + QStringLiteral(" -> ") + QString::number(read.apiStatus());
    }
    QVERIFY2(answered.isEmpty(), qPrintable(answered.join(u'\n')));
    QVERIFY(script.service.failures().isEmpty());
}

void WorkspaceEndToEndTest::organisationSwitchRebuildsTheWorkspace()
{
    // There are no data rows to choose a backend from, so the harness is taken from the pool
    // directly.
    ServerHarness &harness = m_pool.get(ServerBackend::Sqlite);
    QVERIFY2(harness.isReady(), qPrintable(harness.failure()));
    const Institution north = harness.registerInstitution(QStringLiteral("Caixa do Norte"));
    const Institution south = harness.registerInstitution(QStringLiteral("Caixa do Sul"));
    QVERIFY(!north.userId.isEmpty() && !south.userId.isEmpty());
    // One person, operator in both institutions: the same role in each.
    const QString password = QStringLiteral("palavra-de-teste-1");
    const QString email = inviteMember(harness, north.accessToken, QStringLiteral("operator"),
                                       QStringLiteral("Operadora de Duas Caixas"), password);
    QVERIFY(!email.isEmpty());
    const Json invitation{{"name", "Operadora de Duas Caixas"}, {"email", email.toStdString()},
                          {"phone", "+258841234567"}, {"role", "operator"}};
    // The second institution invites the address that already has an account. The membership is
    // then activated with a token from signing in as that account, so no second password is set.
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
    // QPointer becomes null when the page is deleted, which proves that the old page is gone and
    // not merely reused with new data.
    const QPointer<WorkspacePage> first = firstPage;
    // Kept to show that the key does not change with the organisation, so the key alone could not
    // tell the client to rebuild the page.
    const QString key = run.root->workspaceKey();
    // Whichever institution the session opened in, the switch goes to the other.
    const bool inNorth = firstPage->profileOrganizationName() == u"Caixa do Norte";
    // `inNorth` being false must really mean the south; any other name would make the choice of
    // target below meaningless.
    QVERIFY(inNorth || firstPage->profileOrganizationName() == u"Caixa do Sul");
    const Institution &target = inNorth ? south : north;
    const QString targetName = inNorth ? QStringLiteral("Caixa do Sul") : QStringLiteral("Caixa do Norte");
    // Leaves the start route on purpose, so that finding the dashboard after the switch shows a
    // fresh page and not the old position.
    QVERIFY(openRoute(*firstPage, QStringLiteral("clients")));

    // The switch may delete the page that started it, so `firstPage` is not used after this line.
    QVERIFY(await(firstPage->switchOrganization(target.organizationId)).ok());

    // Same user, same role, another organisation: a fresh page on the home route.
    QCOMPARE(run.root->workspaceKey(), key);
    // The deletion may happen after the await has returned, once the event loop runs again, so it
    // is polled for.
    QTRY_VERIFY(first.isNull());
    WorkspacePage *secondPage = workspaceOf(*run.root);
    QVERIFY(secondPage);
    QCOMPARE(secondPage->route(), QStringLiteral("dashboard"));
    QCOMPARE(secondPage->profileOrganizationName(), targetName);
    // The account menu is checked as well as the page, because it shows the organisation's name in
    // a label of its own.
    QMenu *account = secondPage->findChild<AccountMenuButton *>(QStringLiteral("accountMenuButton"))->openMenu();
    QVERIFY(account);
    QCOMPARE(account->findChild<QLabel *>(QStringLiteral("accountMenuOrganization"))->text(), targetName);
    account->close();
    // The error is read only after loading has ended; before that an empty error would say nothing
    // about the new organisation's data.
    QTRY_VERIFY_WITH_TIMEOUT(!secondPage->controller().loading(), startUpWait);
    const QString error = secondPage->controller().error().value_or(QString());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(script.service.failures().isEmpty());
}

void WorkspaceEndToEndTest::clientsOfEveryKindFromTheCreationForms()
{
    FETCH_SERVER(m_pool, harness);
    const DemoCredentials manager = harness.demoUser(QStringLiteral("manager"));
    TestDevice device;
    DialogScript script;
    AppRun run(connectOptions(configFor(harness), device), script.service);
    WorkspacePage *page = signInToWorkspace(run, manager.email, manager.password);
    QVERIFY(page);
    // bounded() excludes its upper limit, so the suffix runs from 1000 to 9998 and always has four
    // digits. It keeps names apart from demo data and, barring a repeated number, from earlier
    // runs on the same server.
    const QString suffix = QString::number(QRandomGenerator::global()->bounded(1000, 9999));
    const QString person = QStringLiteral("Ana Mussa ") + suffix;

    // Each kind from its category of the client screen and its add button.
    await(page->selectSubmodule(QStringLiteral("Indivíduos")));
    QVERIFY(settled(*page));
    QString title;
    // The expectations follow the order of the dialogs: the form, then the result. Both are queued
    // before the add button is pressed.
    script.service.expect(QStringLiteral("recordForm"), individualForm(person));
    expectFeedback(script.service, &title);
    QVERIFY(pressAdd(*page));
    // Zero means that no expected dialog is still outstanding; without this wait the title could
    // be compared before the result dialog has set it.
    QTRY_COMPARE_WITH_TIMEOUT(script.service.pending(), 0, startUpWait);
    QVERIFY(settled(*page));
    // Checked before the title, so a failed dialog step is reported by its own message and not as
    // an unexpected title.
    QVERIFY2(script.service.failures().isEmpty(), qPrintable(script.service.failures().join(u'\n')));
    QCOMPARE(title, QStringLiteral("Operação confirmada"));
    // The new client must be in the list without the test asking for a reload.
    QVERIFY2(anyContains(shownRows(*page), person), qPrintable(shownRows(*page).join(u'\n')));

    const QString company = QStringLiteral("Machamba Verde ") + suffix;
    await(page->selectSubmodule(QStringLiteral("Empresas")));
    QVERIFY(settled(*page));
    // With suffix 4321 the registration number becomes 100243217 and the tax number 400143216.
    // Both keep nine digits and change with the suffix, so repeated runs do not send the same
    // numbers.
    std::vector<testing_support::ScriptedDialogService::Step> business = typing({
        {QStringLiteral("legalName"), company + QStringLiteral(", Lda.")},
        {QStringLiteral("tradingName"), company},
        {QStringLiteral("registrationNumber"), QStringLiteral("1002") + suffix + QStringLiteral("7")},
        {QStringLiteral("taxNumber"), QStringLiteral("4001") + suffix + QStringLiteral("6")},
        {QStringLiteral("phone"), QStringLiteral("821234567")},
        {QStringLiteral("address"), QStringLiteral("Av. Julius Nyerere, 120")},
        {QStringLiteral("activity"), QStringLiteral("Agricultura")},
        {QStringLiteral("representative"), QStringLiteral("Rui Tembe")},
        {QStringLiteral("politicallyExposed"), QStringLiteral("não")},
    });
    // Submitting has to be the last step, after all the fields are filled in.
    business.push_back(steps::click(QStringLiteral("recordFormSubmit")));
    script.service.expect(QStringLiteral("recordForm"), business);
    expectFeedback(script.service, &title);
    QVERIFY(pressAdd(*page));
    QTRY_COMPARE_WITH_TIMEOUT(script.service.pending(), 0, startUpWait);
    QVERIFY(settled(*page));
    QVERIFY2(script.service.failures().isEmpty(), qPrintable(script.service.failures().join(u'\n')));
    QCOMPARE(title, QStringLiteral("Operação confirmada"));
    QVERIFY2(anyContains(shownRows(*page), company), qPrintable(shownRows(*page).join(u'\n')));

    // A co-signer and a guarantor of the client just created.
    const QList<QPair<QString, QString>> kinds{{QStringLiteral("Co-assinantes"), QStringLiteral("Joana Mussa ") + suffix},
                                               {QStringLiteral("Fiadores"), QStringLiteral("Carlos Mussa ") + suffix}};
    // Both kinds share one form layout and differ in category and name, so each pass queues three
    // dialogs: the form, the picker it opens and the result.
    for (const auto &[category, name] : kinds) {
        await(page->selectSubmodule(category));
        QVERIFY(settled(*page));
        std::vector<testing_support::ScriptedDialogService::Step> form = typing({
            {QStringLiteral("name"), name},
            {QStringLiteral("document"), freshDocument()},
            {QStringLiteral("phone"), QStringLiteral("861234567")},
            {QStringLiteral("birthDate"), QStringLiteral("1990-07-01")},
            {QStringLiteral("relationship"), QStringLiteral("Irmão")},
        });
        form.push_back(steps::choose(QStringLiteral("genderInput"), QStringLiteral("male")));
        // Put in front of the typing steps, so the final order is: click the client field, fill
        // five fields, choose the gender, submit. The click opens the picker, whose own
        // expectation is queued right after the form's.
        form.insert(form.begin(), [](QDialog &dialog) {
            auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("clientIdInput"));
            QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        });
        form.push_back(steps::click(QStringLiteral("recordFormSubmit")));
        script.service.expect(QStringLiteral("recordForm"), form);
        // contains() is case-sensitive below, so the match needs the picker's rows in capitals:
        // "Ana Mussa 4321" is looked for as "ANA MUSSA 4321".
        const QString owner = person.toUpper();
        script.service.expect(QStringLiteral("recordPicker"), {[owner](QDialog &dialog) {
                                  auto *edit = dialog.findChild<QLineEdit *>();
                                  if (edit)
                                      edit->setText(owner);
                                  auto *list = dialog.findChild<QListWidget *>(QStringLiteral("pickerList"));
                                  // Polls up to 300 times at 50 ms, about 15 seconds. qWait()
                                  // keeps the event loop running, without which the search results
                                  // could not arrive.
                                  for (int wait = 0; wait < 300; ++wait) {
                                      for (int row = 0; row < list->count(); ++row) {
                                          // A row counts only while the list is enabled, so
                                          // nothing is picked from a list that does not accept a
                                          // choice at that moment.
                                          if (list->isEnabled() && list->item(row)->text().contains(owner)) {
                                              // The signal is emitted directly in place of a mouse
                                              // click, so the row need not be scrolled into view.
                                              // The step returns at once because the choice may
                                              // close the picker and take the items with it.
                                              emit list->itemClicked(list->item(row));
                                              return;
                                          }
                                      }
                                      QTest::qWait(50);
                                  }
                              }});
        expectFeedback(script.service, &title);
        QVERIFY(pressAdd(*page));
        QTRY_COMPARE_WITH_TIMEOUT(script.service.pending(), 0, startUpWait);
        QVERIFY(settled(*page));
        QVERIFY2(script.service.failures().isEmpty(), qPrintable(script.service.failures().join(u'\n')));
        QCOMPARE(title, QStringLiteral("Operação confirmada"));
        QVERIFY2(anyContains(shownRows(*page), name), qPrintable(category + u'\n' + shownRows(*page).join(u'\n')));
    }
}

void WorkspaceEndToEndTest::committeeNoticeReachesTheAnalystsBell()
{
    FETCH_SERVER(m_pool, harness);
    // These tokens drive the server directly and prepare the request; the client signs in
    // separately further down.
    const QString managerToken = harness.signInAs(QStringLiteral("manager"));
    const QString analystToken = harness.signInAs(QStringLiteral("analyst"));
    const QString operatorToken = harness.signInAs(QStringLiteral("operator"));
    CreditSeed seed(harness);
    const QString productId = seed.product(managerToken);
    const QString clientId = seed.client(managerToken, QStringLiteral("Amélia Cossa"));
    QVERIFY(!productId.isEmpty() && !clientId.isEmpty());
    // The request is for 5000000 cents, that is 50,000.00, over 12 months.
    Json body = Json::object();
    body["clientId"] = clientId.toStdString();
    body["productId"] = productId.toStdString();
    body["amountCents"] = 5000000;
    body["months"] = 12;
    JsonReply reply = harness.api("POST", QStringLiteral("/requests"), operatorToken, body, ServerHarness::newUuid());
    QCOMPARE(reply.status, 201);
    Json request = reply.body;
    // The operator's request is moved by the analyst to analysis and then by the manager to the
    // committee. Each move sends the version from the latest reply, so `request` has to be
    // replaced after every step or the second move would carry an outdated version.
    for (const auto &[token, stage] : {std::pair{analystToken, "analysis"}, std::pair{managerToken, "committee"}}) {
        Json move = Json::object();
        move["stage"] = stage;
        move["version"] = request["version"];
        reply = harness.api("PATCH", QStringLiteral("/requests/") + QString::fromStdString(request["id"].get<std::string>())
                                         + QStringLiteral("/stage"),
                            token, move, ServerHarness::newUuid());
        QVERIFY2(reply.status == 200, reply.raw.constData());
        request = reply.body;
    }
    // Compared with the notice's record_id to pick out this request's notice from any others the
    // analyst has.
    const std::string requestId = request["id"].get<std::string>();

    const DemoCredentials analyst = harness.demoUser(QStringLiteral("analyst"));
    TestDevice device;
    DialogScript script;
    AppRun run(connectOptions(configFor(harness), device), script.service);
    WorkspacePage *page = signInToWorkspace(run, analyst.email, analyst.password);
    QVERIFY(page);
    auto *bell = page->findChild<NotificationBell *>();
    QVERIFY(bell && bell->isVisibleTo(page));
    // The centre's read: the bell counts the notice.
    WorkspaceNotifications &notifications = page->notifications();
    QVERIFY(await(notifications.loadCenter()).ok());
    // Returns a copy of the matching notice, or nothing. The copy does not follow later changes,
    // so it is fetched again after each loadCenter(). contains() comes first because not every
    // notice need carry a record_id.
    const auto noticeOf = [&]() -> std::optional<Json> {
        for (const Json &item : notifications.current()) {
            if (item.contains("record_id") && item["record_id"] == Json(requestId))
                return item;
        }
        return std::nullopt;
    };
    std::optional<Json> notice = noticeOf();
    QVERIFY(notice);
    QCOMPARE((*notice)["title"], Json("Pedido em comité"));
    QVERIFY(isUnreadNotification(*notice));
    // The bell counts the page's list (the poll may put its own latest read
    // in place of the centre's at any moment, so it is compared at once).
    QCOMPARE(bell->unreadCount(), notifications.unreadCount());
    // At least one and not exactly one, since the analyst may have other unread notices.
    QVERIFY(bell->unreadCount() >= 1);

    // The bell opens the centre over the page, which lists it.
    bell->findChild<QToolButton *>(QStringLiteral("notificationBellButton"))->click();
    QWidget *centre = nullptr;
    // The lookup is part of the polled expression, so `centre` is assigned again on each try and
    // holds the visible widget at the end. All widgets of the application are searched because the
    // centre need not be a child of the page.
    QTRY_VERIFY_WITH_TIMEOUT((centre = [] {
                                 for (QWidget *widget : QApplication::allWidgets()) {
                                     if (widget->objectName() == u"notificationCenter" && widget->isVisible())
                                         return widget;
                                 }
                                 // The cast gives both returns the same type; a bare nullptr would
                                 // keep the lambda's return type from being deduced.
                                 return static_cast<QWidget *>(nullptr);
                             }()) != nullptr,
                             startUpWait);
    // The centre can be visible before its rows are built, so they are waited for separately.
    QTRY_VERIFY_WITH_TIMEOUT(!centre->findChildren<QWidget *>(QStringLiteral("notificationRow")).isEmpty(), startUpWait);
    QTest::keyClick(centre, Qt::Key_Escape);

    // Read, archived and restored; the bell follows.
    QVERIFY(await(notifications.markRead(*notice)).ok());
    // Compared before the next load, so the bell has to follow the change made by markRead()
    // itself.
    QCOMPARE(bell->unreadCount(), notifications.unreadCount());
    QVERIFY(await(notifications.loadCenter()).ok());
    notice = noticeOf();
    QVERIFY(notice && !(*notice)["read_at"].is_null());
    QVERIFY(await(notifications.archive(*notice)).ok());
    QVERIFY(await(notifications.loadCenter()).ok());
    notice = noticeOf();
    // An archived notice is still part of the centre's list, marked as archived and not removed.
    QVERIFY(notice && isArchivedNotification(*notice));
    QVERIFY(await(notifications.restore(*notice)).ok());
    QVERIFY(await(notifications.loadCenter()).ok());
    notice = noticeOf();
    // Restoring clears the archive time but keeps the read time, so the notice comes back as read
    // and does not raise the bell's count again.
    QVERIFY(notice && (*notice)["archived_at"].is_null());
    QVERIFY(!(*notice)["read_at"].is_null());
    QVERIFY(!isUnreadNotification(*notice));
    QCOMPARE(bell->unreadCount(), notifications.unreadCount());
    QVERIFY(script.service.failures().isEmpty());
}

void WorkspaceEndToEndTest::lostAnswerIsSettledFromThePendingView()
{
    FETCH_SERVER(m_pool, harness);
    const DemoCredentials manager = harness.demoUser(QStringLiteral("manager"));
    TestDevice device;
    DialogScript script;
    AppRun run(connectOptions(configFor(harness), device), script.service);
    WorkspacePage *page = signInToWorkspace(run, manager.email, manager.password);
    QVERIFY(page);
    await(page->selectSubmodule(QStringLiteral("Indivíduos")));
    // The list must have settled before the fault is set, so that the creation is the next request
    // the test causes.
    QVERIFY(settled(*page));

    // The server runs the next client creation but its answer is lost.
    Json fault = Json::object();
    fault["kind"] = "drop";
    fault["method"] = "POST";
    fault["path"] = "/v1/clients";
    QCOMPARE(harness.programFault(fault).status, 200);
    const QString name = QStringLiteral("Zulmira Macuácua ") + QString::number(QRandomGenerator::global()->bounded(1000, 9999));
    QString title;
    script.service.expect(QStringLiteral("recordForm"), individualForm(name));
    expectFeedback(script.service, &title);
    QVERIFY(pressAdd(*page));
    QTRY_COMPARE_WITH_TIMEOUT(script.service.pending(), 0, startUpWait);
    QVERIFY(settled(*page));
    // The lost answer still ends in a result dialog, but one that says the operation is not
    // confirmed. The client must claim neither success nor failure, as it cannot know which it
    // was.
    QCOMPARE(title, QStringLiteral("Operação não confirmada"));
    // The unconfirmed write stays on record for a retry. The literal is cast because QCOMPARE
    // needs the same type on both sides.
    QTRY_COMPARE_WITH_TIMEOUT(page->controller().pending().size(), qsizetype(1), startUpWait);

    // The pending view lists it; its retry settles it by its key.
    QVERIFY(openRoute(*page, QStringLiteral("pending")));
    auto *view = qobject_cast<PendingWritesView *>(page->body());
    QVERIFY(view);
    QCOMPARE(view->pending().size(), qsizetype(1));
    QPushButton *retry = nullptr;
    // Hidden buttons of the same name are passed over; with one pending write the visible one
    // belongs to it.
    for (QPushButton *button : view->findChildren<QPushButton *>(QStringLiteral("pendingRetryButton"))) {
        if (button->isVisibleTo(view))
            retry = button;
    }
    QVERIFY(retry);
    // Queued before the click because the retry reports through a result dialog as well.
    expectFeedback(script.service, &title);
    retry->click();
    QTRY_COMPARE_WITH_TIMEOUT(script.service.pending(), 0, startUpWait);
    QVERIFY(settled(*page));
    QCOMPARE(title, QStringLiteral("Resultado confirmado"));
    // The entry may leave the list after the dialog has closed, so this is polled.
    QTRY_VERIFY_WITH_TIMEOUT(page->controller().pending().isEmpty(), startUpWait);
    QVERIFY2(script.service.failures().isEmpty(), qPrintable(script.service.failures().join(u'\n')));

    // Run once on the server, though nobody heard the first answer.
    const JsonReply listed = harness.api("GET", QStringLiteral("/clients?limit=50&offset=0&q=")
                                                    + QString::fromLatin1(QUrl::toPercentEncoding(name)),
                                         harness.signInAs(QStringLiteral("manager")));
    QCOMPARE(listed.status, 200);
    // A total of 0 would mean the first request never ran, and 2 that the retry created a second
    // client.
    QCOMPARE(listed.body["total"].get<qint64>(), qint64(1));
}

void WorkspaceEndToEndTest::searchFindsAClientTypedWithoutAccents()
{
    FETCH_SERVER(m_pool, harness);
    const QString suffix = QString::number(QRandomGenerator::global()->bounded(1000, 9999));
    CreditSeed seed(harness);
    // Created through the server before the client signs in, so the test covers the search alone
    // and not the creation form.
    QVERIFY(!seed.client(harness.signInAs(QStringLiteral("manager")), QStringLiteral("Amélia Conceição ") + suffix).isEmpty());
    const DemoCredentials manager = harness.demoUser(QStringLiteral("manager"));
    TestDevice device;
    DialogScript script;
    AppRun run(connectOptions(configFor(harness), device), script.service);
    WorkspacePage *page = signInToWorkspace(run, manager.email, manager.password);
    QVERIFY(page);

    // Ctrl+K opens the dialog; the name typed without accents finds her, and
    // her row opens the clients with the text in the page's search box.
    const QString typed = QStringLiteral("amelia conceicao ") + suffix;
    script.service.expect(QStringLiteral("workspaceSearchDialog"),
                          {[](QDialog &dialog) {
                               // Narrowing the search to clients is optional; without that button
                               // the text is searched in whatever scope the dialog starts with.
                               if (auto *clients = dialog.findChild<QPushButton *>(QStringLiteral("searchScope_clients")))
                                   clients->click();
                           },
                           steps::type(QStringLiteral("searchTextEdit"), typed), [suffix](QDialog &dialog) {
                               // A row may carry its text on the button or in labels inside it, so
                               // both are searched.
                               const auto shows = [&suffix](QPushButton *row) {
                                   if (row->text().contains(suffix))
                                       return true;
                                   for (QLabel *label : row->findChildren<QLabel *>()) {
                                       if (label->text().contains(suffix))
                                           return true;
                                   }
                                   return false;
                               };
                               // Results arrive some time after the typing, so the rows are looked
                               // up anew each round, up to 400 times at 50 ms, about 20 seconds.
                               for (int wait = 0; wait < 400; ++wait) {
                                   for (QPushButton *row : dialog.findChildren<QPushButton *>(QStringLiteral("searchRow"))) {
                                       if (row->isVisible() && shows(row)) {
                                           // Returns right after the click, since opening the
                                           // result may close the dialog and delete the rows being
                                           // looped over.
                                           row->click();
                                           return;
                                       }
                                   }
                                   QTest::qWait(50);
                               }
                               // QFAIL returns from this lambda only. The test is marked as failed
                               // at this point, but the function around it carries on.
                               QFAIL("the client typed without accents is not offered");
                           }});
    page->activateWindow();
    // Shortcuts are delivered only in an active window, so Ctrl+K could be lost if it were sent
    // before activation.
    QVERIFY(QTest::qWaitForWindowActive(page->window()));
    QTest::keyClick(page, Qt::Key_K, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(script.service.pending(), 0, startUpWait);
    QVERIFY2(script.service.failures().isEmpty(), qPrintable(script.service.failures().join(u'\n')));
    QTRY_COMPARE_WITH_TIMEOUT(page->route(), QStringLiteral("clients"), startUpWait);
    QVERIFY(settled(*page));
    // Only the presence of a text is checked here; the row check below shows that the client is in
    // the resulting list.
    QVERIFY(!page->findChild<QLineEdit *>(QStringLiteral("workspaceSearch"))->text().isEmpty());
    QVERIFY2(anyContains(shownRows(*page), suffix), qPrintable(shownRows(*page).join(u'\n')));
}

void WorkspaceEndToEndTest::workspaceScreenshots()
{
    const QString folderName = qEnvironmentVariable("ORBALEND_WORKSPACE_SCREENSHOTS");
    // An unset variable reads as an empty string, so a normal test run skips this slot before a
    // server or a client is started.
    if (folderName.isEmpty())
        QSKIP("ORBALEND_WORKSPACE_SCREENSHOTS names no folder");
    QDir folder(folderName);
    // mkpath(".") creates the folder itself along with missing parents, and succeeds if it already
    // exists.
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    ServerHarness &harness = m_pool.get(ServerBackend::Sqlite);
    QVERIFY2(harness.isReady(), qPrintable(harness.failure()));
    const DemoCredentials manager = harness.demoUser(QStringLiteral("manager"));
    TestDevice device;
    DialogScript script;
    AppRun run(connectOptions(configFor(harness), device), script.service);
    WorkspacePage *page = signInToWorkspace(run, manager.email, manager.password);
    QVERIFY(page);
    Root &root = *run.root;
    // Changes only the light or dark side and keeps the current brand palette and visuals. The
    // wait runs the event loop so that the widgets are repainted before a picture is taken.
    const auto theme = [](bool dark) {
        const BrandNotifiers &brand = brandNotifiers();
        activeTheme().apply(buildAppTheme(dark, brand.brandPalette.value(), brand.brandVisuals.value()));
        QTest::qWait(400);
    };
    // QVERIFY2 leaves only this lambda, so a picture that cannot be saved fails the test but the
    // remaining ones are still attempted.
    const auto save = [&](const QPixmap &picture, const QString &name) {
        QVERIFY2(picture.save(folder.filePath(name + QStringLiteral(".png"))), qPrintable(name));
    };

    QVERIFY(openRoute(*page, QStringLiteral("clients")));
    // Two shades by two widths give four pictures, named from "workspace-wide-light.png" to
    // "workspace-narrow-dark.png".
    for (const bool dark : {false, true}) {
        theme(dark);
        const QString shade = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const auto &[width, kind] : {std::pair{1440, "wide"}, std::pair{800, "narrow"}}) {
            root.resize(width, 900);
            QTest::qWait(400);
            save(root.grab(), QStringLiteral("workspace-%1-%2").arg(QLatin1String(kind), shade));
        }
    }
    // Returns to light and wide, because the loop ends dark and narrow while the pictures below
    // are named as light.
    theme(false);
    root.resize(1440, 900);
    QTest::qWait(300);

    // The notification centre dropped down over the page.
    page->findChild<NotificationBell *>()->findChild<QToolButton *>(QStringLiteral("notificationBellButton"))->click();
    QWidget *centre = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((centre = [] {
                                 for (QWidget *widget : QApplication::allWidgets()) {
                                     if (widget->objectName() == u"notificationCenter" && widget->isVisible())
                                         return widget;
                                 }
                                 return static_cast<QWidget *>(nullptr);
                             }()) != nullptr,
                             startUpWait);
    // A fixed pause for the centre's contents to be drawn, since being visible does not mean being
    // complete.
    QTest::qWait(800);
    // The grab covers the root and its child widgets, so the centre is painted on top separately.
    // Its position is the difference of the two global origins: a centre at (1000, 80) over a root
    // at (100, 50) is drawn at (900, 30).
    QPixmap withCentre = root.grab();
    {
        // The inner block ends the painter before the pixmap is saved; a pixmap should not be used
        // elsewhere while a painter is active on it.
        QPainter painter(&withCentre);
        painter.drawPixmap(centre->mapToGlobal(QPoint()) - root.mapToGlobal(QPoint()), centre->grab());
    }
    save(withCentre, QStringLiteral("workspace-notification-centre-light"));
    QTest::keyClick(centre, Qt::Key_Escape);
    // Lets the centre go away before the search dialog opens.
    QTest::qWait(300);

    // The search dialog with a name typed, and a client's detail dialog.
    script.service.expect(QStringLiteral("workspaceSearchDialog"),
                          {[](QDialog &dialog) {
                               if (auto *clients = dialog.findChild<QPushButton *>(QStringLiteral("searchScope_clients")))
                                   clients->click();
                           },
                           steps::type(QStringLiteral("searchTextEdit"), QStringLiteral("macuacua")), [&](QDialog &dialog) {
                               // Gives the search time to answer. The results are not checked, so
                               // the picture shows whatever has arrived by then.
                               QTest::qWait(2000);
                               save(dialog.grab(), QStringLiteral("workspace-search-dialog-light"));
                           },
                           steps::click(QStringLiteral("searchCloseButton"))});
    // The await ends when the dialog closes, which the last scripted step brings about; without
    // that step it would have nothing to finish it.
    QVERIFY(await(page->openSearchDialog()).ok());
    // The search was closed without choosing a row, so the page is still on the clients opened at
    // the start.
    auto *clients = qobject_cast<ClientScreen *>(page->body());
    QVERIFY(clients && !page->rows().empty());
    script.service.expect(QStringLiteral("recordDetails"),
                          {[&](QDialog &dialog) {
                               // The pause lets the details be filled in and painted before the
                               // dialog is grabbed.
                               QTest::qWait(600);
                               save(dialog.grab(), QStringLiteral("workspace-record-details-light"));
                           },
                           steps::click(QStringLiteral("recordDetailsDone"))});
    QVERIFY(await(clients->list()->runAction(QStringLiteral("details"), 0)).ok());
    QVERIFY2(script.service.failures().isEmpty(), qPrintable(script.service.failures().join(u'\n')));
}

// Provides main() with a QApplication, which widgets need before they can be created. The moc file
// is included after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(WorkspaceEndToEndTest)
#include "workspace_end_to_end_test.moc"
