/*
 * Drives the whole client against a test server and checks what the user is told when
 * registration, password recovery or saving a new password fails. A test scripts the dialogs it
 * expects, starts the app, waits for the right page, and then presses the button that sends the
 * request. Where the failure is a 503, the fault is set only after that page shows and before the
 * button is pressed. The result dialog's title and text land in a vector that the test waits on.
 * Afterwards the tests check that the page is usable again and, by asking the server directly,
 * that nothing was changed or sent.
 */
#include "app/bootstrap/session_test_rig.h"
#include "support/server_pool.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testing_support;
using Showing = Root::Showing;

// Each failure is one the server really gives: a refused registration, or an
// answer of 503 that the server's test faults make it send.
namespace {

// Milliseconds. An upper bound, not a pause: the QTRY macros go on as soon as the condition holds.
// It also bounds the wait for a result dialog.
constexpr int startUpWait = 30000;

// The server's own words for its 503, which the client passes on as sent.
const QString serverBusy = QStringLiteral("O serviço está temporariamente indisponível.");

using Seen = dialog_steps::SeenResult;

// Looks on the page showing now, so call it again after a page change instead of keeping the
// pointer. findChild gives null for an unknown name, and the callers use the result unchecked: a
// renamed widget crashes the test rather than failing a comparison.
QPushButton *button(Root &root, const char *name)
{
    return root.currentPage()->findChild<QPushButton *>(QString::fromLatin1(name));
}

QLineEdit *input(Root &root, const char *name)
{
    return root.currentPage()->findChild<QLineEdit *>(QString::fromLatin1(name));
}

// Describes a fault for programFault(): requests with this method and path are to be answered as
// unavailable. Naming the route leaves others, such as the sign-in used for the final checks, to
// work as usual.
Json unavailable(const char *method, const char *path)
{
    Json fault = Json::object();
    fault["kind"] = "unavailable";
    fault["method"] = method;
    fault["path"] = path;
    // More than any retry could spend.
    fault["count"] = 50;
    return fault;
}

} // namespace

class AuthFailureDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this by its name after each test function, also after one that failed midway, so
    // a fault left with up to 50 answers to spend does not spill into the next test.
    void cleanup();
    void registrationOfAnAddressWithAnAccount();
    void registrationTheServerCannotTake();
    void recoveryEmailTheServerCannotSend();
    void newPasswordTheServerCannotSave();

private:
    ServerHarness &server();

    // Belongs to the test object, which QTest uses for all the test functions, so the pool
    // outlives each of them.
    ServerPool m_pool;
};

ServerHarness &AuthFailureDialogsTest::server()
{
    return m_pool.get(ServerBackend::Sqlite);
}

void AuthFailureDialogsTest::cleanup()
{
    server().clearFaults();
}

// No fault is needed here: the server refuses by itself, because the address belongs to the demo
// manager.
void AuthFailureDialogsTest::registrationOfAnAddressWithAnAccount()
{
    ServerHarness &harness = server();
    QVERIFY2(harness.isReady(), qPrintable(harness.failure()));
    const DemoCredentials manager = harness.demoUser(QStringLiteral("manager"));
    TestDevice device;
    DialogScript script;
    ScriptedDialogService &dialogs = script.service;
    std::vector<Seen> seen;
    using namespace dialog_steps;
    // The blank before the address is deliberate: the account must still be recognised as the
    // existing one.
    dialogs.expect(QStringLiteral("firstUserDialog"),
                   {type(QStringLiteral("firstUserNameInput"), QStringLiteral("Graça Mondlane")),
                    type(QStringLiteral("firstUserInstitutionInput"), QStringLiteral("Caixa Repetida")),
                    type(QStringLiteral("firstUserEmailInput"), QStringLiteral(" ") + manager.email),
                    type(QStringLiteral("firstUserPasswordInput"), QStringLiteral("segredo-forte-1")),
                    type(QStringLiteral("firstUserConfirmationInput"), QStringLiteral("segredo-forte-1")),
                    click(QStringLiteral("firstUserSubmit"))});
    dialogs.expect(QStringLiteral("resultDialog"), {dialog_steps::noteResult(&seen)});
    // Declared last and therefore destroyed first, while the device, the dialog script and the
    // vector that noteResult() writes to still exist. Keep that order.
    AppRun run(connectOptions(configFor(harness), device), dialogs);
    QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::SignIn, startUpWait);

    button(*run.root, "loginFirstUserButton")->click();
    // On a timeout the macro leaves the test function, so seen[0] below is not read from an empty
    // vector. The cast is there because QCOMPARE wants both sides of one type.
    QTRY_COMPARE_WITH_TIMEOUT(int(seen.size()), 1, startUpWait);
    QCOMPARE(seen[0].title, QStringLiteral("Não foi possível criar o acesso"));
    QCOMPARE(seen[0].message, QStringLiteral("Este email já possui uma conta de acesso. Entre com essa conta ou use "
                                             "“Esqueci a palavra-passe” para recuperar o acesso."));
    QCOMPARE(run.root->showing(), Showing::SignIn);
    // Waits, as the button may be enabled again only some time after the dialog was noted.
    QTRY_VERIFY(button(*run.root, "loginFirstUserButton")->isEnabled());
    QVERIFY2(dialogs.failures().isEmpty(), qPrintable(dialogs.failures().join(u'\n')));
    // The account that was there keeps its password.
    QVERIFY(!harness.signIn(manager.email, manager.password).isEmpty());
}

void AuthFailureDialogsTest::registrationTheServerCannotTake()
{
    ServerHarness &harness = server();
    QVERIFY2(harness.isReady(), qPrintable(harness.failure()));
    // Part of a fresh UUID makes the address new in each run, so an account from an earlier run
    // cannot cause the "already has an account" refusal instead.
    const QString email = QStringLiteral("adiada.%1@caixa-nova.co.mz").arg(ServerHarness::newUuid().left(8));
    TestDevice device;
    DialogScript script;
    ScriptedDialogService &dialogs = script.service;
    std::vector<Seen> seen;
    using namespace dialog_steps;
    dialogs.expect(QStringLiteral("firstUserDialog"),
                   {type(QStringLiteral("firstUserNameInput"), QStringLiteral("Graça Mondlane")),
                    type(QStringLiteral("firstUserInstitutionInput"), QStringLiteral("Caixa Adiada")),
                    type(QStringLiteral("firstUserEmailInput"), email),
                    type(QStringLiteral("firstUserPasswordInput"), QStringLiteral("segredo-forte-1")),
                    type(QStringLiteral("firstUserConfirmationInput"), QStringLiteral("segredo-forte-1")),
                    click(QStringLiteral("firstUserSubmit"))});
    dialogs.expect(QStringLiteral("resultDialog"), {dialog_steps::noteResult(&seen)});
    AppRun run(connectOptions(configFor(harness), device), dialogs);
    QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::SignIn, startUpWait);
    // The 200 shows that the server took the fault; without it the registration could go through
    // and the test would fail for a misleading reason.
    QCOMPARE(harness.programFault(unavailable("POST", "/v1/organizations/register")).status, 200);

    button(*run.root, "loginFirstUserButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(int(seen.size()), 1, startUpWait);
    QCOMPARE(seen[0].title, QStringLiteral("Não foi possível criar o acesso"));
    QCOMPARE(seen[0].message, serverBusy);
    QCOMPARE(run.root->showing(), Showing::SignIn);
    QTRY_VERIFY(button(*run.root, "loginFirstUserButton")->isEnabled());
    QVERIFY2(dialogs.failures().isEmpty(), qPrintable(dialogs.failures().join(u'\n')));
    // The fault covers the registration route only, so an empty answer here means that the
    // credentials just typed open no account.
    QVERIFY(harness.signIn(email, QStringLiteral("segredo-forte-1")).isEmpty());
}

void AuthFailureDialogsTest::recoveryEmailTheServerCannotSend()
{
    ServerHarness &harness = server();
    QVERIFY2(harness.isReady(), qPrintable(harness.failure()));
    // An institution of its own gives this test an address with no earlier mail, which the check
    // of the outbox at the end relies on.
    const Institution forgetful = harness.registerInstitution(QStringLiteral("Caixa Sem Correio"));
    QVERIFY(!forgetful.userId.isEmpty());
    TestDevice device;
    DialogScript script;
    ScriptedDialogService &dialogs = script.service;
    std::vector<Seen> seen;
    dialogs.expect(QStringLiteral("resultDialog"), {dialog_steps::noteResult(&seen)});
    AppRun run(connectOptions(configFor(harness), device), dialogs);
    QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::SignIn, startUpWait);
    QCOMPARE(harness.programFault(unavailable("POST", "/auth/v1/recover")).status, 200);

    // Recovery takes the address from the sign-in field, so only the result dialog is scripted.
    input(*run.root, "loginEmailInput")->setText(forgetful.email);
    button(*run.root, "loginForgotButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(int(seen.size()), 1, startUpWait);
    QCOMPARE(seen[0].title, QStringLiteral("Não foi possível recuperar o acesso"));
    QCOMPARE(seen[0].message, serverBusy);
    QTRY_VERIFY(button(*run.root, "loginForgotButton")->isEnabled());
    QCOMPARE(input(*run.root, "loginEmailInput")->text(), forgetful.email);
    QVERIFY2(dialogs.failures().isEmpty(), qPrintable(dialogs.failures().join(u'\n')));
    // Nothing was sent.
    const Json mail = harness.outbox(forgetful.email);
    // Asking for an array as well keeps some other kind of empty reply from passing as an empty
    // outbox.
    QVERIFY2(mail.is_array() && mail.empty(), mail.dump().c_str());
}

void AuthFailureDialogsTest::newPasswordTheServerCannotSave()
{
    // The recovery itself has to succeed here, so the mail is requested and its link followed
    // before any fault is set; only the saving of the new password then fails.
    ServerHarness &harness = server();
    QVERIFY2(harness.isReady(), qPrintable(harness.failure()));
    const Institution forgetful = harness.registerInstitution(QStringLiteral("Caixa da Senha Presa"));
    QVERIFY(!forgetful.userId.isEmpty());
    const AppConfig config = configFor(harness);
    DialogScript script;
    ScriptedDialogService &dialogs = script.service;
    std::vector<Seen> seen;

    // The recovery e-mail, asked for through the server's own route.
    Json request = Json::object();
    request["email"] = forgetful.email.toStdString();
    const JsonReply asked = harness.request("POST", QStringLiteral("/auth/v1/recover"), request,
                                            {{QByteArrayLiteral("apikey"), harness.publishableKey()}});
    QVERIFY2(asked.status == 200, asked.raw.constData());
    const Json mail = harness.outbox(forgetful.email);
    QVERIFY2(mail.is_array() && !mail.empty(), mail.dump().c_str());
    // The last mail in the outbox is used. Following its link yields the address the app is
    // launched with, and the access token in its fragment is what the next check looks for.
    const QUrl launch =
        followVerificationLink(harness, QString::fromStdString(mail.back().value("link", std::string())));
    QVERIFY2(launch.fragment().contains(QLatin1String("access_token")), qPrintable(launch.toString()));

    TestDevice device;
    dialogs.expect(QStringLiteral("resultDialog"), {dialog_steps::noteResult(&seen)});
    AppRun run(connectOptions(config, device, launch), dialogs);
    // Started with the recovery address, the app opens on the set-up page instead of the sign-in
    // page.
    QTRY_COMPARE_WITH_TIMEOUT(run.root->showing(), Showing::PasswordSetup, startUpWait);
    QCOMPARE(harness.programFault(unavailable("PUT", "/auth/v1/user")).status, 200);

    // Both entries are equal and 17 characters long, so the form's own rules let them through and
    // the request reaches the server.
    input(*run.root, "recoveryPasswordInput")->setText(QStringLiteral("nova-senha-segura"));
    input(*run.root, "recoveryConfirmationInput")->setText(QStringLiteral("nova-senha-segura"));
    button(*run.root, "recoverySubmitButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(int(seen.size()), 1, startUpWait);
    QCOMPARE(seen[0].title, QStringLiteral("Não foi possível atualizar"));
    QCOMPARE(seen[0].message, serverBusy);
    // Still the set-up page, ready for another try; the old password holds.
    QCOMPARE(run.root->showing(), Showing::PasswordSetup);
    QTRY_VERIFY(button(*run.root, "recoverySubmitButton")->isEnabled());
    QVERIFY(!harness.signIn(forgetful.email, forgetful.password).isEmpty());
    // Checked as well as the old password, to show that the refused one was not stored.
    QVERIFY(harness.signIn(forgetful.email, QStringLiteral("nova-senha-segura")).isEmpty());
    QVERIFY2(dialogs.failures().isEmpty(), qPrintable(dialogs.failures().join(u'\n')));
}

// Real pages and widgets are shown, so this needs the full application object, unlike a test of
// plain functions.
QTEST_MAIN(AuthFailureDialogsTest)
#include "auth_failure_dialogs_test.moc"
