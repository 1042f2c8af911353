/*
 * Drives the whole application against a test server: sign-in, registration, password recovery,
 * role change, guest and offline use, and the first painted frame. A typical test builds an
 * application run over a TestDevice, which holds the secure store and the preferences, then works
 * through widgets found by object name and polls until the expected page shows. Using one device
 * for two runs plays a restart of the program. Dialog steps are queued before the action that
 * opens the dialog, and the script collects failures for the test to check at the end.
 */
#include "app/bootstrap/composition.h"
#include "core/api/repository.h"
#include "app/bootstrap/orbalend_app.h"
#include "app/bootstrap/root.h"
#include "app/bootstrap/settled_show.h"
#include "features/auth/application/session_view_model.h"
#include "session_test_rig.h"
#include "support/await.h"
#include "support/server_pool.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testing_support;
using Showing = Root::Showing;

namespace {

// In milliseconds, the unit the QTest timeout macros take, so 30 seconds. The macros go on as soon
// as their condition holds, so a generous limit costs time only when a test is about to fail.
constexpr int startUpWait = 30000;

// A step that notes the result dialog's title (and logs its message, which
// tells why when the title is not the one expected), then closes it.
ScriptedDialogService::Step closesResult(QStringList *seenTitles)
{
    // Captures just the pointer, so the caller's list must outlive the step. A dialog without a
    // title label adds an empty string, which keeps the list's size equal to the number of dialogs
    // handled. Without a close button the dialog is finished directly, so that it does not stay
    // open and stall the test.
    return [seenTitles](QDialog &dialog) {
        const auto *title = dialog.findChild<QLabel *>(QStringLiteral("resultTitleLabel"));
        const auto *message = dialog.findChild<QLabel *>(QStringLiteral("resultMessageLabel"));
        seenTitles->append(title ? title->text() : QString());
        qInfo().noquote() << "result dialog:" << seenTitles->constLast() << "-" << (message ? message->text() : QString());
        if (auto *close = dialog.findChild<QPushButton *>(QStringLiteral("resultCloseButton")))
            close->click();
        else
            dialog.done(QDialog::Accepted);
    };
}

} // namespace

// Each slot builds its own device and dialog script. The server pool is shared, so accounts made
// by one test may still be there for the next; tests that create or change accounts therefore
// register institutions of their own or use an address that is new each time.
class SessionEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void managerSignsInAndARestartNeedsNoPassword();
    void wrongPasswordKeepsTheSignInPage();
    void firstUserRegistersANewInstitution();
    void recoveryLinkSetsTheNewPasswordOfItsOwnUser();
    void roleChangeOpensAFreshWorkspace();
    void guestModeOpensTheReadOnlyWorkspace();
    void unreachableServerOpensTheStoredProfile();
    void invalidConfigurationShowsTheConnectionError();
    void connectionStartedAheadIsHandedOverOnce();
    void pageBuiltDuringTheShowIsLaidOutInTheFirstFrame();

private:
    ServerHarness &server();

    ServerPool m_pool;
};

// The one place where the backend of the pooled server is chosen.
ServerHarness &SessionEndToEndTest::server()
{
    return m_pool.get(ServerBackend::Sqlite);
}

void SessionEndToEndTest::managerSignsInAndARestartNeedsNoPassword()
{
    ServerHarness &harness = server();
    QVERIFY2(harness.isReady(), qPrintable(harness.failure()));
    const DemoCredentials manager = harness.demoUser(QStringLiteral("manager"));
    TestDevice device;
    DialogScript script;
    ScriptedDialogService &dialogs = script.service;
    {
        // The inner scope destroys the first run before the device is inspected and the second run
        // starts. The device outlives both, so it is what carries the session over.
        AppRun run(connectOptions(configFor(harness), device), dialogs);
        QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::SignIn, startUpWait);
        signInThroughPage(*run.root, manager.email, manager.password);
        QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::Workspace, startUpWait);
        QCOMPARE(labelText(*run.root, QStringLiteral("sideBarUserRole")), QStringLiteral("Gestor de Crédito"));
        // The workspace key is the user id, a colon and the role, so its ending tells which role
        // the workspace was opened for.
        QVERIFY(run.root->workspaceKey().endsWith(QLatin1String(":manager")));
    }
    QVERIFY(dialogs.failures().isEmpty());
    // The session is in the device's secure store, never in its preferences.
    QCOMPARE(device.secrets.entries().size(), 1);
    for (const QString &value : device.preferences.entries())
        QVERIFY(!value.contains(QLatin1String("refresh_token")));

    // The next start opens the workspace without asking for the password.
    AppRun restart(connectOptions(configFor(harness), device), dialogs);
    // Nothing is typed between the start and this wait, so the workspace has to come from the
    // session stored on the device.
    QTRY_COMPARE_WITH_TIMEOUT(restart.root->showing(), Showing::Workspace, startUpWait);
    QCOMPARE(labelText(*restart.root, QStringLiteral("sideBarUserRole")), QStringLiteral("Gestor de Crédito"));

    // Signing out ends it for the next start too.
    signOutThroughAccountMenu(*restart.root);
    QTRY_COMPARE_WITH_TIMEOUT(restart.root->showing(), Showing::SignIn, startUpWait);
    QVERIFY(device.secrets.entries().isEmpty());
    QVERIFY(dialogs.failures().isEmpty());
}

void SessionEndToEndTest::wrongPasswordKeepsTheSignInPage()
{
    ServerHarness &harness = server();
    QVERIFY2(harness.isReady(), qPrintable(harness.failure()));
    // Registering an institution gives an address that really exists, which leaves the password as
    // the thing the server refuses.
    const Institution institution = harness.registerInstitution(QStringLiteral("Caixa da Senha Errada"));
    QVERIFY(!institution.userId.isEmpty());
    TestDevice device;
    DialogScript script;
    ScriptedDialogService &dialogs = script.service;
    QStringList titles;
    dialogs.expect(QStringLiteral("resultDialog"), {closesResult(&titles)});
    AppRun run(connectOptions(configFor(harness), device), dialogs);
    QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::SignIn, startUpWait);

    signInThroughPage(*run.root, QStringLiteral("  ") + institution.email, QStringLiteral("nao-e-esta"));
    // The title is recorded by the dialog step, so a list of size 1 means that the result dialog
    // has appeared and its text has been read.
    QTRY_COMPARE_WITH_TIMEOUT(titles.size(), 1, startUpWait);
    QCOMPARE(titles, QStringList{QStringLiteral("Não foi possível entrar")});
    QCOMPARE(run.root->showing(), Showing::SignIn);
    QWidget *page = run.root->currentPage();
    // Polled, since the form may become usable again only a moment after the dialog's title has
    // been noted.
    QTRY_VERIFY(page->findChild<QPushButton *>(QStringLiteral("loginSubmitButton"))->isEnabled());
    // The fields keep what was typed.
    QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("loginPasswordInput"))->text(), QStringLiteral("nao-e-esta"));
    QVERIFY(dialogs.failures().isEmpty());
}

void SessionEndToEndTest::firstUserRegistersANewInstitution()
{
    ServerHarness &harness = server();
    QVERIFY2(harness.isReady(), qPrintable(harness.failure()));
    // The current time in milliseconds makes the address new at each run, so the registration does
    // not meet an account left by an earlier one.
    const QString email = QStringLiteral("fundadora.%1@caixa-nova.co.mz").arg(QDateTime::currentMSecsSinceEpoch());
    TestDevice device;
    DialogScript script;
    ScriptedDialogService &dialogs = script.service;
    QStringList titles;
    using namespace dialog_steps;
    // The steps run in this order once the dialog opens: fill the name, the institution and both
    // password fields with matching text, then submit. The address is not among them, as it comes
    // from the sign-in form.
    dialogs.expect(QStringLiteral("firstUserDialog"),
                   {type(QStringLiteral("firstUserNameInput"), QStringLiteral("Graça Mondlane")),
                    type(QStringLiteral("firstUserInstitutionInput"), QStringLiteral("Caixa Nova de Nampula")),
                    type(QStringLiteral("firstUserPasswordInput"), QStringLiteral("segredo-forte-1")),
                    type(QStringLiteral("firstUserConfirmationInput"), QStringLiteral("segredo-forte-1")),
                    click(QStringLiteral("firstUserSubmit"))});
    // The registration signs the new manager in; the success is still told.
    dialogs.expect(QStringLiteral("resultDialog"), {closesResult(&titles)});
    AppRun run(connectOptions(configFor(harness), device), dialogs);
    QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::SignIn, startUpWait);

    // The dialog starts with the address typed on the sign-in form.
    run.root->currentPage()->findChild<QLineEdit *>(QStringLiteral("loginEmailInput"))->setText(email);
    run.root->currentPage()->findChild<QPushButton *>(QStringLiteral("loginFirstUserButton"))->click();

    // The test does not rely on whether the workspace or the result dialog comes first: it waits
    // for the page here and for the title separately further down.
    QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::Workspace, startUpWait);
    QCOMPARE(labelText(*run.root, QStringLiteral("sideBarUserName")), QStringLiteral("Graça Mondlane"));
    QCOMPARE(labelText(*run.root, QStringLiteral("sideBarUserRole")), QStringLiteral("Gestor de Crédito"));
    QCOMPARE(accountMenuText(*run.root, QStringLiteral("accountMenuOrganization")), QStringLiteral("Caixa Nova de Nampula"));
    QTRY_COMPARE_WITH_TIMEOUT(titles.size(), 1, startUpWait);
    QCOMPARE(titles, QStringList{QStringLiteral("Acesso criado")});
    QVERIFY2(dialogs.failures().isEmpty(), qPrintable(dialogs.failures().join(u'\n')));
    // The new manager can sign in anywhere with that password.
    QVERIFY(!harness.signIn(email, QStringLiteral("segredo-forte-1")).isEmpty());
}

void SessionEndToEndTest::recoveryLinkSetsTheNewPasswordOfItsOwnUser()
{
    ServerHarness &harness = server();
    QVERIFY2(harness.isReady(), qPrintable(harness.failure()));
    const Institution forgetful = harness.registerInstitution(QStringLiteral("Caixa da Recuperação"));
    // The neighbour serves as the control: this account's password must come through the other
    // one's recovery unchanged.
    const Institution other = harness.registerInstitution(QStringLiteral("Caixa Vizinha"));
    QVERIFY(!forgetful.userId.isEmpty() && !other.userId.isEmpty());
    const AppConfig config = configFor(harness);
    TestDevice device;
    DialogScript script;
    ScriptedDialogService &dialogs = script.service;
    QStringList titles;

    // Someone else is signed in on this computer.
    {
        // Leaves the neighbour's session stored in `device`, which the run started from the link
        // uses again.
        AppRun run(connectOptions(config, device), dialogs);
        QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::SignIn, startUpWait);
        signInThroughPage(*run.root, other.email, other.password);
        QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::Workspace, startUpWait);
    }

    // The forgetful manager asks for the recovery e-mail from the sign-in page.
    {
        // A separate device starts on the sign-in page; `device` would open the neighbour's
        // workspace instead, as its session is stored there.
        TestDevice elsewhere;
        dialogs.expect(QStringLiteral("resultDialog"), {closesResult(&titles)});
        AppRun run(connectOptions(config, elsewhere), dialogs);
        QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::SignIn, startUpWait);
        run.root->currentPage()->findChild<QLineEdit *>(QStringLiteral("loginEmailInput"))->setText(forgetful.email);
        run.root->currentPage()->findChild<QPushButton *>(QStringLiteral("loginForgotButton"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(titles.size(), 1, startUpWait);
        // Taking the title out also empties the list, so the later wait for size 1 counts only the
        // dialog that follows the password change.
        QCOMPARE(titles.takeFirst(), QStringLiteral("Verifique o seu email"));
    }

    const Json mail = harness.outbox(forgetful.email);
    QVERIFY2(mail.is_array() && !mail.empty(), mail.dump().c_str());
    const QString link = QString::fromStdString(mail.back().value("link", std::string()));
    // Following the link gives the URL the application is launched with. The token travels in its
    // fragment, the part after the # sign, so that part is checked before the launch.
    const QUrl launch = followVerificationLink(harness, link);
    QVERIFY2(launch.fragment().contains(QLatin1String("access_token")), qPrintable(launch.toString()));

    // Opened from the link: the set-up page, for the link's user only.
    dialogs.expect(QStringLiteral("resultDialog"), {closesResult(&titles)});
    // The device still holds the neighbour's session. If the application preferred that session to
    // the link, it would open the workspace or change the wrong user's password, and the checks
    // below would fail.
    AppRun run(connectOptions(config, device, launch), dialogs);
    QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::PasswordSetup, startUpWait);
    QWidget *page = run.root->currentPage();
    page->findChild<QLineEdit *>(QStringLiteral("recoveryPasswordInput"))->setText(QStringLiteral("nova-senha-segura"));
    page->findChild<QLineEdit *>(QStringLiteral("recoveryConfirmationInput"))->setText(QStringLiteral("nova-senha-segura"));
    page->findChild<QPushButton *>(QStringLiteral("recoverySubmitButton"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(titles.size(), 1, startUpWait);
    QCOMPARE(titles, QStringList{QStringLiteral("Palavra-passe atualizada")});
    QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::SignIn, startUpWait);

    // The harness returns an empty result for a refused sign-in. Together the four checks cover
    // both users with both passwords: the recovered account takes the new one and refuses the old,
    // and the neighbour's account does the reverse.
    QVERIFY(!harness.signIn(forgetful.email, QStringLiteral("nova-senha-segura")).isEmpty());
    QVERIFY(harness.signIn(forgetful.email, forgetful.password).isEmpty());
    // The user signed in before on this computer keeps the old password.
    QVERIFY(!harness.signIn(other.email, other.password).isEmpty());
    QVERIFY(harness.signIn(other.email, QStringLiteral("nova-senha-segura")).isEmpty());

    // And the new password works on the sign-in page that follows.
    signInThroughPage(*run.root, forgetful.email, QStringLiteral("nova-senha-segura"));
    QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::Workspace, startUpWait);
    QCOMPARE(accountMenuText(*run.root, QStringLiteral("accountMenuOrganization")), QStringLiteral("Caixa da Recuperação"));
    QVERIFY2(dialogs.failures().isEmpty(), qPrintable(dialogs.failures().join(u'\n')));
}

void SessionEndToEndTest::roleChangeOpensAFreshWorkspace()
{
    ServerHarness &harness = server();
    QVERIFY2(harness.isReady(), qPrintable(harness.failure()));
    const Institution north = harness.registerInstitution(QStringLiteral("Caixa do Norte"));
    const Institution south = harness.registerInstitution(QStringLiteral("Caixa do Sul"));
    QVERIFY(!north.userId.isEmpty() && !south.userId.isEmpty());
    // The manager of the north is also an operator of the south.
    const Json invitation{{"name", "Gestora de Teste"}, {"email", north.email.toStdString()},
                          {"phone", "+258841234567"}, {"role", "operator"}};
    // Joining takes two calls with two different tokens: the south's manager sends the invitation,
    // then the invited user activates the membership. Both must succeed before the south can be
    // selected later in the test.
    const JsonReply invited = harness.api("POST", QStringLiteral("/organizations/members/invite"), south.accessToken,
                                          invitation, ServerHarness::newUuid());
    QVERIFY2(invited.status == 201, invited.raw.constData());
    const JsonReply activated = harness.request("POST", QStringLiteral("/v1/organizations/members/activate"),
                                                Json{{"accessToken", north.accessToken.toStdString()}});
    QVERIFY2(activated.status == 200, activated.raw.constData());

    TestDevice device;
    DialogScript script;
    // No dialog is expected here, so the script stays empty, and the check of its failures at the
    // end covers the whole run.
    AppRun run(connectOptions(configFor(harness), device), script.service);
    QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::SignIn, startUpWait);
    signInThroughPage(*run.root, north.email, north.password);
    QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::Workspace, startUpWait);
    QCOMPARE(run.root->workspaceKey(), north.userId + QStringLiteral(":manager"));
    // A QPointer turns null when its object is deleted, which later lets the test tell a workspace
    // that is really gone from one that is merely hidden.
    const QPointer<QWidget> managerPage = run.root->currentPage();
    AppSession &session = run.root->connection()->session();

    // Another name only: the open workspace stays.
    const JsonReply renamed = harness.api("PATCH", QStringLiteral("/me"), north.accessToken,
                                          Json{{"name", "Gestora Renomeada"}}, ServerHarness::newUuid());
    QVERIFY2(renamed.status == 200, renamed.raw.constData());
    // The name was changed directly on the server, so the running application knows nothing of it
    // until verify() brings the profile up to date. The same step follows the role change below.
    QVERIFY(await(session.verify()).ok());
    QCOMPARE(run.root->currentPage(), managerPage.data());
    QCOMPARE(QString::fromStdString(session.profile()->value("name", std::string())), QStringLiteral("Gestora Renomeada"));

    // The same user in another role: a fresh workspace.
    const JsonReply selected = harness.api("POST", QStringLiteral("/organizations/select"), north.accessToken,
                                           Json{{"organizationId", south.organizationId.toStdString()}},
                                           ServerHarness::newUuid());
    QVERIFY2(selected.status == 200, selected.raw.constData());
    QVERIFY(await(session.verify()).ok());
    // The key goes from the user id plus ":manager" to the same id plus ":operator". The user has
    // not changed, so the role part alone accounts for the new workspace.
    QCOMPARE(run.root->workspaceKey(), north.userId + QStringLiteral(":operator"));
    QVERIFY(run.root->currentPage() != managerPage.data());
    // Polled, because the old page may be deleted from the event loop some time after its
    // successor is already showing.
    QTRY_VERIFY(managerPage.isNull());
    QCOMPARE(labelText(*run.root, QStringLiteral("sideBarUserRole")), QStringLiteral("Operador de Crédito"));
    QCOMPARE(accountMenuText(*run.root, QStringLiteral("accountMenuOrganization")), QStringLiteral("Caixa do Sul"));
    QVERIFY(script.service.failures().isEmpty());
}

void SessionEndToEndTest::guestModeOpensTheReadOnlyWorkspace()
{
    ServerHarness &harness = server();
    QVERIFY2(harness.isReady(), qPrintable(harness.failure()));
    TestDevice device;
    DialogScript script;
    ScriptedDialogService &dialogs = script.service;
    AppRun run(connectOptions(configFor(harness), device), dialogs);
    QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::SignIn, startUpWait);

    run.root->currentPage()->findChild<QPushButton *>(QStringLiteral("loginGuestButton"))->click();
    // Compared without waiting, so the click itself must have switched the page by the time it
    // returns.
    QCOMPARE(run.root->showing(), Showing::Workspace);
    QCOMPARE(run.root->currentPage()->objectName(), QStringLiteral("workspacePage"));
    // A guest has no password to change.
    QVERIFY(!accountMenuOffers(*run.root, QStringLiteral("password")));
    QVERIFY(accountMenuOffers(*run.root, QStringLiteral("logout")));
    QCOMPARE(labelText(*run.root, QStringLiteral("sideBarUserName")), QStringLiteral("Visitante"));
    AppSession &session = run.root->connection()->session();
    // The write goes through the session's own API with an empty object as its body. The expected
    // 403 means that access is refused, rather than that the contents were found incomplete.
    const auto write = await(session.api().write(QStringLiteral("POST"), QStringLiteral("/clients"), Json::object()));
    QCOMPARE(write.apiStatus(), 403);
    // Guest use must leave no stored session behind, or the next start would have something to
    // reopen.
    QVERIFY(device.secrets.entries().isEmpty());

    signOutThroughAccountMenu(*run.root);
    QTRY_COMPARE(run.root->showing(), Showing::SignIn);
    QVERIFY(dialogs.failures().isEmpty());
}

void SessionEndToEndTest::unreachableServerOpensTheStoredProfile()
{
    // A server of its own, stopped in the middle of the test.
    auto harness = std::make_unique<ServerHarness>();
    QVERIFY2(harness->isReady(), qPrintable(harness->failure()));
    const Institution institution = harness->registerInstitution(QStringLiteral("Caixa Sem Rede"));
    // Made while the harness still exists, because the second run needs the same configuration
    // after the harness has been destroyed.
    const AppConfig config = configFor(*harness);
    TestDevice device;
    DialogScript script;
    ScriptedDialogService &dialogs = script.service;
    {
        AppRun run(connectOptions(config, device), dialogs);
        QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::SignIn, startUpWait);
        signInThroughPage(*run.root, institution.email, institution.password);
        QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::Workspace, startUpWait);
    }
    harness.reset();

    // With the same device and configuration but no server, the institution's name and the role
    // shown here have to come from what the first run stored.
    AppRun offline(connectOptions(config, device), dialogs);
    QTRY_COMPARE_WITH_TIMEOUT(offline.root->showing(), Showing::Workspace, startUpWait);
    QCOMPARE(accountMenuText(*offline.root, QStringLiteral("accountMenuOrganization")), QStringLiteral("Caixa Sem Rede"));
    QCOMPARE(labelText(*offline.root, QStringLiteral("sideBarUserRole")), QStringLiteral("Gestor de Crédito"));
    QVERIFY(dialogs.failures().isEmpty());
}

void SessionEndToEndTest::invalidConfigurationShowsTheConnectionError()
{
    TestDevice device;
    DialogScript script;
    ScriptedDialogService &dialogs = script.service;
    // The first address is plain http, while the expected message asks for a valid HTTPS URL. No
    // server is started for this test, and the macros' default limit is enough.
    AppConfig config{QStringLiteral("http://127.0.0.1:1/v1"), QStringLiteral("https://127.0.0.1:1"),
                     QStringLiteral("sb_publishable_x"), {}, {}};
    AppRun run(connectOptions(config, device), dialogs);
    QTRY_COMPARE(run.root->showing(), Showing::ConnectionError);
    QCOMPARE(labelText(*run.root, QStringLiteral("connectionErrorMessage")),
             QStringLiteral("Configure API_BASE_URL com uma URL HTTPS válida."));
    QCOMPARE(labelText(*run.root, QStringLiteral("connectionErrorTitle")),
             QStringLiteral("Não foi possível ligar ao Orbalend"));

    // Retry runs the same check again, and fails again until the build is corrected.
    QWidget *errorPage = run.root->currentPage();
    errorPage->findChild<QPushButton *>(QStringLiteral("connectionRetryButton"))->click();
    // The state is ConnectionError both before and after the retry, so it proves nothing alone. A
    // different page object shows that the check ran again and built a new error page.
    QTRY_VERIFY(run.root->currentPage() != errorPage && run.root->showing() == Showing::ConnectionError);
    QVERIFY(device.secrets.entries().isEmpty());
}

void SessionEndToEndTest::connectionStartedAheadIsHandedOverOnce()
{
    TestDevice device;
    DialogScript script;
    ConnectOptions options = connectOptions(configFor(server()), device);
    int starts = 0;
    // The opener is copied first because the lambda below replaces the very member it has to call.
    // Each opening adds one to `starts`, which therefore counts the connections begun.
    const auto openSecrets = options.openSecretStore;
    options.openSecretStore = [&starts, openSecrets] {
        ++starts;
        return openSecrets();
    };

    Root::Connector connector = composition::connectStartedNow(options);
    QCOMPARE(starts, 1);   // under way before anyone asks for it

    RecordingUrlLauncher launcher;
    Root root(connector, script.service, launcher, [](ThemeMode) {});
    root.resize(1200, 800);
    root.show();
    QTRY_COMPARE_WITH_TIMEOUT(root.showing(), Showing::SignIn, startUpWait);
    QCOMPARE(starts, 1);   // the root got that connection, not a second one

    QWidget *firstPage = root.currentPage();
    root.retry();
    // The page before the retry is a sign-in page too, so the wait also asks for a different page
    // object; otherwise it could succeed before anything had happened.
    QTRY_VERIFY_WITH_TIMEOUT(root.showing() == Showing::SignIn && root.currentPage() != firstPage, startUpWait);
    QCOMPARE(starts, 2);   // a retry connects afresh
}

namespace {

// What a page looks like in its first painted frame.
struct PageFrame
{
    // Stays false when the panel is not found. The test requires true in the settled frame, so two
    // frames that both lack the panel do not pass as equal.
    bool brandPanelShown = false;
    QRect brandPanel;
    QRect card;
    QString submitLabel;
    bool operator==(const PageFrame &) const = default;
};

PageFrame frameOf(QWidget &page)
{
    PageFrame frame;
    if (const auto *panel = page.findChild<QWidget *>(QStringLiteral("loginBrandPanel"))) {
        frame.brandPanelShown = panel->isVisible();
        frame.brandPanel = panel->geometry();
    }
    // The card may sit inside other widgets, and its own geometry would be relative to its parent.
    // Mapping its corner to the page makes a shift of a container between the two frames visible
    // as well.
    if (const auto *card = page.findChild<QWidget *>(QStringLiteral("authCard")))
        frame.card = QRect(card->mapTo(&page, QPoint(0, 0)), card->size());
    if (const auto *label = page.findChild<QLabel *>(QStringLiteral("primaryButtonLabel")))
        frame.submitLabel = label->text();
    return frame;
}

// Notes the page's look at its first paint.
class FirstFrame : public QObject
{
public:
    std::optional<PageFrame> frame;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees the event before the page handles it, so the snapshot shows the layout
        // that is about to be painted. Later paints are ignored once a frame is held. The cast
        // needs the watched object to be a widget, which holds as the filter is installed on
        // pages.
        if (event->type() == QEvent::Paint && !frame)
            frame = frameOf(*static_cast<QWidget *>(watched));
        // False lets the event go on to the page, which still paints normally.
        return false;
    }
};

} // namespace

void SessionEndToEndTest::pageBuiltDuringTheShowIsLaidOutInTheFirstFrame()
{
    TestDevice device;
    DialogScript script;
    using Connection = QCoro::Task<std::unique_ptr<AppConnection>>;
    // A QCoro task can be moved but not copied. Keeping it behind a shared pointer lets the lambda
    // that captures it be copied all the same, and the optional can be emptied when the task is
    // handed over.
    auto ready = std::make_shared<std::optional<Connection>>(composition::connect(connectOptions(configFor(server()), device)));
    // With the connection finished beforehand, no server reply is needed between showing the
    // window and building the sign-in page, which is what the test depends on.
    QTRY_VERIFY_WITH_TIMEOUT((*ready)->isReady(), startUpWait);

    RecordingUrlLauncher launcher;
    OrbalendApp window(
        [ready]() -> Connection {
            // Good for one call: the task is moved out and the optional is emptied, so this
            // connector must not be asked for a second connection.
            Connection connection = std::move(**ready);
            ready->reset();
            return connection;
        },
        script.service, launcher);
    window.resize(1280, 820);
    Root &root = *window.root();
    FirstFrame first;
    // The sign-in page does not exist yet, so the filter is installed when the root announces it.
    // `first` is the context object and is destroyed before the window, which ends the connection
    // before the references it captured go away.
    connect(&root, &Root::pageChanged, &first, [&root, &first] {
        if (root.showing() == Showing::SignIn)
            root.currentPage()->installEventFilter(&first);
    });

    // Shown from a posted event, as start-up does once the fonts are in: the
    // events the show posts then wait for the next round, after the expose.
    bool builtDuringTheShow = false;
    QMetaObject::invokeMethod(
        &window,
        [&window, &root, &builtDuringTheShow] {
            // The flag is read as soon as showSettled() returns, which separates a page built
            // during the show from one that arrived in a later event.
            showSettled(window);
            builtDuringTheShow = root.showing() == Showing::SignIn;
        },
        Qt::QueuedConnection);
    QTRY_VERIFY(first.frame);
    QVERIFY(builtDuringTheShow);
    // Five rounds of the event loop give pending layout requests time to run, so the second
    // snapshot shows where the page comes to rest. Any difference from the first would be a jump
    // seen by the user.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    const PageFrame settled = frameOf(*root.currentPage());
    QVERIFY(settled.brandPanelShown);
    QCOMPARE(settled.submitLabel, QStringLiteral("Entrar"));
    QCOMPARE(first.frame->brandPanelShown, settled.brandPanelShown);
    QCOMPARE(first.frame->brandPanel, settled.brandPanel);
    QCOMPARE(first.frame->card, settled.card);
    QCOMPARE(first.frame->submitLabel, settled.submitLabel);
}

// The moc output is included here because a class with Q_OBJECT is defined in this .cpp and not in
// a header.
QTEST_MAIN(SessionEndToEndTest)
#include "session_end_to_end_test.moc"
