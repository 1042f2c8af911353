/*
 * Runs the application against a server from the pool and checks that edits to the settings reach
 * the header, the side bar, the shared brand palette and the server, and that leaving with unsaved
 * edits raises a question. Helpers sign in, open a settings route and type the trade name; they
 * report failure as nullptr or false, so the tests check their results. The draft belongs to the
 * page's settings controller rather than to a screen, so edits survive a move from one settings
 * route to the other. Answers to dialogs are queued in the script before the action that opens the
 * dialog.
 */
#include "app/bootstrap/root.h"
#include "app/bootstrap/session_test_rig.h"
#include "app/brand/brand_notifiers.h"
#include "app/theme/app_theme.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/color_picker_field.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/presentation/institution_brand_text.h"
#include "features/settings/presentation/screen/institution_settings_view.h"
#include "features/workspace/application/workspace_controller.h"
#include "features/workspace/presentation/chrome/side_bar.h"
#include "features/workspace/presentation/page/leave_guard.h"
#include "features/workspace/presentation/page/workspace_page.h"
#include "support/await.h"
#include "support/server_pool.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testing_support;
using namespace Qt::StringLiterals;
using Showing = Root::Showing;
namespace steps = testing_support::dialog_steps;

namespace {

// Milliseconds, as an upper bound rather than a delay: the waits return as soon as their condition
// holds, so a generous value costs time only on failure.
constexpr int startUpWait = 30000;
const QString newName = u"Caixa Comunitária do Norte"_s;
// Compared as text with the draft and the saved value, so its spelling counts, capitals included.
const QString newPrimary = u"#0B6E4F"_s;

// Passes three stages, each with its own startUpWait: the sign-in page, the workspace, and the end
// of loading. Serves both the first start and a return after signing out, and gives nullptr at the
// first stage that does not come.
WorkspacePage *signInToWorkspace(Root &root, const QString &email, const QString &password)
{
    if (!QTest::qWaitFor([&] { return root.showing() == Showing::SignIn; }, startUpWait))
        return nullptr;
    signInThroughPage(root, email, password);
    if (!QTest::qWaitFor([&] { return root.showing() == Showing::Workspace; }, startUpWait))
        return nullptr;
    auto *page = qobject_cast<WorkspacePage *>(root.currentPage());
    // A visible workspace may still be loading; callers read saved() straight away and need both
    // reads finished.
    if (!page || !QTest::qWaitFor([&] { return !page->controller().loading() && !page->institutionSettings().loading(); },
                                  startUpWait))
        return nullptr;
    return page;
}

// Opens a settings route and hands back its screen once the settings are read.
InstitutionSettingsView *openSettings(WorkspacePage &page, const QString &route)
{
    // Both checks are needed: select() also answers ok when the user chose to stay, and then only
    // the route shows that nothing was opened.
    if (!await(page.select(route)).ok() || page.route() != route)
        return nullptr;
    if (!QTest::qWaitFor([&] { return !page.controller().loading() && !page.institutionSettings().loading(); },
                         startUpWait))
        return nullptr;
    return qobject_cast<InstitutionSettingsView *>(page.body());
}

// The institution's name as the side bar shows it.
QString sideBarName(WorkspacePage &page)
{
    return page.sideBar()->findChild<InstitutionBrandText *>(u"sideBarInstitutionName"_s)->text();
}

// The header's subtitle, which reads "Administração · " followed by the trade name being edited.
QString subtitleOf(InstitutionSettingsView &view)
{
    return view.findChild<QLabel *>(u"settingsSubtitle"_s)->text();
}

// Types `text` into the trade name's editor, key by key, and checks after
// each key that the header and the side bar follow.
bool typeTradeName(WorkspacePage &page, InstitutionSettingsView &view, const QString &text)
{
    auto *edit = view.findChild<QLineEdit *>(u"tradeNameInput"_s);
    if (!edit || !edit->isEnabled())
        return false;
    edit->setFocus();
    // Selecting everything lets one Backspace empty the editor, so what it holds afterwards is
    // exactly the part of `text` typed so far.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // At length 3 of "Caixa" the key sent is "i" and the expected name is "Cai". Counting goes by
    // QString units, so `text` has to keep to characters that take one unit each.
    for (int length = 1; length <= text.size(); ++length) {
        // Accented letters too, as a keyboard sends them.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text.mid(length - 1, 1), Qt::NoModifier);
        // The header is compared at once and must have followed by the time the key event returns;
        // the side bar gets up to two seconds.
        const QString typed = text.left(length);
        if (subtitleOf(view) != u"Administração · "_s + typed)
            return false;
        if (!QTest::qWaitFor([&] { return sideBarName(page) == typed; }, 2000))
            return false;
    }
    return true;
}

// The application started on a device of its own, with the demo manager
// signed in; `page` is null when the workspace did not open.
struct ManagerRun
{
    // The window gets its size before the sign-in, so the workspace is built at the size the test
    // asks for.
    ManagerRun(ServerHarness &harness, int height)
        : manager(harness.demoUser(u"manager"_s)), run(connectOptions(configFor(harness), device), script.service)
    {
        run.root->resize(1440, height);
        page = signInToWorkspace(*run.root, manager.email, manager.password);
    }

    // The order of these members matters. They are initialised as declared, and `run` is built
    // from the device and the script's service, so both must stand above it; on destruction the
    // application goes first, while the two still exist.
    DemoCredentials manager;
    TestDevice device;
    DialogScript script;
    AppRun run;
    WorkspacePage *page = nullptr;
};

} // namespace

class SettingsScreenEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void managerSavesNameAndColourAcrossSessions_data() { addServerBackendRows(); }
    void managerSavesNameAndColourAcrossSessions();
    void leavingWithUnsavedChangesAsks();
    // Pictures for the documentation, only when ORBALEND_SETTINGS_SCREENSHOTS
    // names a folder.
    void settingsScreenshots();

private:
    // Held by the test object, so the harness references taken from it stay valid for the length
    // of a test.
    ServerPool m_pool;
};

// Changes one value on each of two routes, saves once, then signs in anew and expects both from
// the server. The colour is still unsaved when the second route opens, so the later check of
// changedKeys() shows that moving between settings routes keeps the draft.
void SettingsScreenEndToEndTest::managerSavesNameAndColourAcrossSessions()
{
    FETCH_SERVER(m_pool, harness);
    ManagerRun session(harness, 900);
    const DemoCredentials &manager = session.manager;
    DialogScript &script = session.script;
    Root &root = *session.run.root;
    WorkspacePage *page = session.page;
    QVERIFY(page);
    // The page the workspace opens on is no LeaveGuard, while the settings screen checked further
    // down is one.
    QVERIFY(page->body() && !dynamic_cast<LeaveGuard *>(page->body()));

    // The primary colour, among the general preferences.
    InstitutionSettingsView *general = openSettings(*page, u"general-settings"_s);
    QVERIFY(general);
    QVERIFY(general->canManage() && general->generalSettings());
    QTest::mouseClick(general->findChild<QWidget *>(u"settingsCategoryTile:appearance"_s), Qt::LeftButton);
    QCOMPARE(general->category(), u"appearance"_s);
    auto *colour = general->findChild<ColorPickerField *>(u"primaryColorInput"_s);
    QVERIFY(colour && colour->isEnabled());
    // What the colour dialog reports when the user picks a colour.
    emit colour->changed(newPrimary);
    // The draft must hold the colour by the time the signal returns, hence the plain comparison;
    // the palette is polled, since it may follow later.
    QCOMPARE(page->institutionSettings().draft().at("primaryColor"), Json(newPrimary.toStdString()));
    QTRY_COMPARE_WITH_TIMEOUT(brandNotifiers().brandPalette.value().primary, QColor(newPrimary), 2000);

    // The trade name, among the institutional data: the header and the side
    // bar follow every key.
    InstitutionSettingsView *institutional = openSettings(*page, u"organization-settings"_s);
    QVERIFY(institutional);
    QVERIFY(dynamic_cast<LeaveGuard *>(page->body()));
    QTest::mouseClick(institutional->findChild<QWidget *>(u"settingsCategoryTile:institution"_s), Qt::LeftButton);
    QVERIFY(typeTradeName(*page, *institutional, newName));
    QCOMPARE(page->institutionSettings().changedKeys().contains(u"primaryColor"_s), true);
    QVERIFY(page->institutionSettings().changedKeys().contains(u"tradeName"_s));

    // Captured by reference in the dialog step, so it must outlive the dialog. It stays empty
    // until that step runs, which keeps the wait for the title from passing early.
    QString title;
    // Steps run in the order given: the title has to be read while the dialog is open, before the
    // click that closes it.
    script.service.expect(u"resultDialog"_s,
                          {[&title](QDialog &dialog) { title = dialog.findChild<QLabel *>(u"resultTitleLabel"_s)->text(); },
                           steps::click(u"resultCloseButton"_s)});
    auto *save = institutional->findChild<QPushButton *>(u"settingsSaveButton"_s);
    QVERIFY(save->isEnabled());
    save->click();
    QTRY_COMPARE_WITH_TIMEOUT(title, u"Alterações guardadas"_s, startUpWait);
    QTRY_VERIFY_WITH_TIMEOUT(!page->institutionSettings().dirty(), startUpWait);
    QVERIFY2(script.service.failures().isEmpty(), qPrintable(script.service.failures().join(u'\n')));
    QTest::qWait(200);

    // Signed out and in again: both come back from the server.
    signOutThroughAccountMenu(root);
    // A new session brings a new page. The pointers to the page and its screens from before the
    // sign-out must not be used again, which is why `institutional` is fetched anew as well.
    page = signInToWorkspace(root, manager.email, manager.password);
    QVERIFY(page);
    QCOMPARE(page->institutionSettings().saved().at("tradeName"), Json(newName.toStdString()));
    QCOMPARE(page->institutionSettings().saved().at("primaryColor"), Json(newPrimary.toStdString()));
    QTRY_COMPARE_WITH_TIMEOUT(sideBarName(*page), newName, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(brandNotifiers().brandPalette.value().primary, QColor(newPrimary), 5000);
    institutional = openSettings(*page, u"organization-settings"_s);
    QVERIFY(institutional);
    QCOMPARE(subtitleOf(*institutional), u"Administração · "_s + newName);
    QCOMPARE(institutional->findChild<QLineEdit *>(u"tradeNameInput"_s)->text(), newName);
    QVERIFY(!page->institutionSettings().dirty());
    QVERIFY2(script.service.failures().isEmpty(), qPrintable(script.service.failures().join(u'\n')));
}

// Goes through the three answers of the leave dialog. The outcome is read from the route and the
// controller, because select() answers ok for staying as well as for leaving.
void SettingsScreenEndToEndTest::leavingWithUnsavedChangesAsks()
{
    ServerHarness &harness = m_pool.get(ServerBackend::Sqlite);
    QVERIFY2(harness.isReady(), qPrintable(harness.failure()));
    ManagerRun session(harness, 900);
    const DemoCredentials &manager = session.manager;
    DialogScript &script = session.script;
    WorkspacePage *page = session.page;
    QVERIFY(page);
    // One controller serves all rounds: screens come and go with the route, but the page and its
    // settings stay for the whole session.
    InstitutionSettingsController &settings = page->institutionSettings();

    // Nothing unsaved: the route changes without a question.
    QVERIFY(openSettings(*page, u"organization-settings"_s));
    QVERIFY(await(page->select(u"dashboard"_s)).ok());
    QCOMPARE(page->route(), u"dashboard"_s);
    // Has to be checked before the first round, as each round shows at least one dialog.
    QVERIFY(script.service.shown().isEmpty());

    // The name the Discard round must fall back to. That round has to run before the Save round,
    // which replaces the stored name.
    const QString saved = QString::fromStdString(settings.saved().at("tradeName").get<std::string>());
    // `choice` is the object name of the button to click. The typed names differ, so text left
    // over from an earlier round cannot pass for the current one.
    struct Round
    {
        QString choice;
        QString typed;
        bool leaves;
    };
    for (const Round &round : {Round{u"settingsLeaveStay"_s, u"Nome em curso"_s, false},
                               Round{u"settingsLeaveDiscard"_s, u"Nome descartado"_s, true},
                               Round{u"settingsLeaveSave"_s, u"Nome guardado ao sair"_s, true}}) {
        InstitutionSettingsView *view = openSettings(*page, u"organization-settings"_s);
        if (!view)
            view = qobject_cast<InstitutionSettingsView *>(page->body());   // stayed on it
        QVERIFY2(view, qPrintable(round.choice));
        QTest::mouseClick(view->findChild<QWidget *>(u"settingsCategoryTile:institution"_s), Qt::LeftButton);
        // The second round starts on the draft of the first: staying left "Nome em curso" unsaved,
        // and the helper clears it before typing "Nome descartado".
        QVERIFY2(typeTradeName(*page, *view, round.typed), qPrintable(round.choice));
        script.service.expect(u"settingsLeaveDialog"_s, {steps::click(round.choice)});
        // Saving on the way out opens a second dialog with the result, so its answer is queued
        // behind that of the leave dialog.
        if (round.choice == u"settingsLeaveSave")
            script.service.expect(u"resultDialog"_s, {steps::click(u"resultCloseButton"_s)});
        QVERIFY(await(page->select(u"dashboard"_s)).ok());
        QVERIFY2(script.service.failures().isEmpty(), qPrintable(script.service.failures().join(u'\n')));
        QCOMPARE(page->route(), round.leaves ? u"dashboard"_s : u"organization-settings"_s);
        if (round.choice == u"settingsLeaveStay") {
            QVERIFY(settings.dirty());
            QCOMPARE(settings.draft().at("tradeName"), Json(round.typed.toStdString()));
        } else if (round.choice == u"settingsLeaveDiscard") {
            QVERIFY(!settings.dirty());
            QCOMPARE(settings.draft().at("tradeName"), Json(saved.toStdString()));
            // What the editor published while typing is taken back.
            QTRY_COMPARE_WITH_TIMEOUT(sideBarName(*page), saved, 2000);
        } else {
            QVERIFY(!settings.dirty());
            QCOMPARE(settings.saved().at("tradeName"), Json(round.typed.toStdString()));
            // Asks the server directly with a token of its own, so the check does not rest on what
            // the client believes it saved.
            const QString token = harness.signIn(manager.email, manager.password);
            // Only the first hundred rows are read, so the trade name has to be among them.
            const JsonReply rows = harness.api("GET", u"/organization-settings?limit=100&offset=0"_s, token);
            QCOMPARE(rows.status, 200);
            bool found = false;
            // The default lets a row without a key pass as no match, and "value" is read only once
            // the key has matched.
            for (const Json &row : rows.body.at("data"))
                found = found || (row.value("key", "") == "tradeName" && row.at("value") == Json(round.typed.toStdString()));
            QVERIFY(found);
        }
    }
}

void SettingsScreenEndToEndTest::settingsScreenshots()
{
    const QString folderName = qEnvironmentVariable("ORBALEND_SETTINGS_SCREENSHOTS");
    if (folderName.isEmpty())
        QSKIP("ORBALEND_SETTINGS_SCREENSHOTS names no folder");
    QDir folder(folderName);
    // Creates the folder itself with any missing parents, and succeeds when it already exists.
    QVERIFY(folder.mkpath(u"."_s));
    ServerHarness &harness = m_pool.get(ServerBackend::Sqlite);
    QVERIFY2(harness.isReady(), qPrintable(harness.failure()));
    ManagerRun session(harness, 1000);
    Root &root = *session.run.root;
    WorkspacePage *page = session.page;
    QVERIFY(page);
    // Rebuilds the theme from the current palette and visuals, so both shades carry the
    // institution's own brand.
    const auto theme = [](bool dark) {
        const BrandNotifiers &brand = brandNotifiers();
        activeTheme().apply(buildAppTheme(dark, brand.brandPalette.value(), brand.brandVisuals.value()));
        QTest::qWait(400);
    };
    const auto save = [&](const QString &name) {
        QTest::qWait(400);
        // A failed check returns from the lambda only: the failure is recorded and the next
        // picture is still taken.
        QVERIFY2(root.grab().save(folder.filePath(name + u".png"_s)), qPrintable(name));
    };
    for (const bool dark : {false, true}) {
        theme(dark);
        const QString shade = dark ? u"dark"_s : u"light"_s;
        InstitutionSettingsView *general = openSettings(*page, u"general-settings"_s);
        QVERIFY(general);
        QTest::mouseClick(general->findChild<QWidget *>(u"settingsCategoryTile:appearance"_s), Qt::LeftButton);
        save(u"settings-appearance-"_s + shade);
        InstitutionSettingsView *institutional = openSettings(*page, u"organization-settings"_s);
        QVERIFY(institutional);
        for (const char *category : {"identity", "numbering"}) {
            QTest::mouseClick(institutional->findChild<QWidget *>(u"settingsCategoryTile:"_s + QLatin1String(category)),
                              Qt::LeftButton);
            save(u"settings-"_s + QLatin1String(category) + u'-' + shade);
        }
    }
    // The active theme is shared by the whole process, so the dark one must not stay behind.
    theme(false);
}

QTEST_MAIN(SettingsScreenEndToEndTest)
#include "settings_screen_end_to_end_test.moc"
