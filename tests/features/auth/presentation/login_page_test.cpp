/*
 * Drives the real login page through its widgets while its actions, dialogs and links are fakes.
 * The Page fixture joins them: recordingActions turns each action into a line of text in the
 * Recorder, a ScriptedDialogService plays the dialogs a test has announced, and a
 * RecordingLauncher keeps the addresses opened. Gates, failures and expected dialogs have to be
 * set before the click, because the click starts the work at once; what ends later is awaited with
 * the QTRY macros. Two tests build the page by hand, so that RefusingDialogs can sit between it
 * and the script.
 */
#include "core/domain/errors.h"
#include "core/platform/url_launcher.h"
#include "features/auth/presentation/auth_field.h"
#include "features/auth/presentation/auth_primary_button.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/tovira_signature.h"
#include "support/scripted_dialog_service.h"

#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace testing_support;

namespace {

// Holds a fake action until the test opens it.
class Gate : public QObject
{
    Q_OBJECT
signals:
    // Carries no state: an emission that nobody awaits is lost, so the action has to be started
    // first and the gate opened afterwards.
    void opened();
};

// What the fake actions share with the test: the calls they note and the two switches that decide
// how they end. The actions hold a plain pointer to it, so it has to outlive them.
struct Recorder
{
    QStringList calls;
    // Null means success. Otherwise each action that goes through settle ends by throwing it.
    std::exception_ptr failure;
    // Not owned. While it is set, an action waits for the next emission; when null, the action
    // runs through without suspending.
    Gate *gate = nullptr;
};

// The common body of the fake actions: note the call, wait at the gate if there is one, then
// return or throw. The note comes before the wait, so a test can see a call that is still in
// progress. The text is taken by value because a reference to the caller's temporary would dangle
// once the coroutine has suspended.
QCoro::Task<> settle(Recorder *recorder, QString call)
{
    recorder->calls << call;
    if (recorder->gate)
        co_await qCoro(recorder->gate, &Gate::opened);
    if (recorder->failure)
        std::rethrow_exception(recorder->failure);
}

// Writes each call with its arguments between bars, so that stray blanks show in a comparison, as
// in "login(ana@caixa| s e g )".
LoginActions recordingActions(Recorder &recorder)
{
    // The lambdas copy this pointer, so they stay usable after this function has returned, for as
    // long as the Recorder lives.
    Recorder *r = &recorder;
    LoginActions actions;
    actions.onLogin = [r](QString email, QString password) {
        // Passing both values to one arg call fills the markers in a single pass, so a password
        // that itself contains "%1" is noted unchanged.
        return settle(r, QStringLiteral("login(%1|%2)").arg(email, password));
    };
    actions.onRecoverPassword = [r](QString email) { return settle(r, QStringLiteral("recover(%1)").arg(email)); };
    // Returns nothing and bypasses settle, so neither the gate nor the failure touches it.
    actions.onEnterGuest = [r] { r->calls << QStringLiteral("guest"); };
    actions.onRegister = [r](QString name, QString email, QString password, QString institution) {
        return settle(r, QStringLiteral("register(%1|%2|%3|%4)").arg(name, email, password, institution));
    };
    return actions;
}

// Answers each request with success and opens nothing, keeping the addresses in the order they
// came.
class RecordingLauncher final : public UrlLauncher
{
public:
    QCoro::Task<bool> open(QUrl url) override
    {
        // QCoro tasks start running when called, so the address is in the list by the time open
        // returns, and a test may compare right after its click.
        opened << url;
        co_return true;
    }
    QList<QUrl> opened;
};

// Notes the result dialog's title and message, then closes it.
ScriptedDialogService::Step noteResult(QStringList *seen)
{
    // The step keeps only the pointer, so the list has to live until the dialog has been played. A
    // label that is not found gives an empty text, which makes the comparison fail with readable
    // output instead of a crash.
    return [seen](QDialog &dialog) {
        const auto *title = dialog.findChild<QLabel *>(QStringLiteral("resultTitleLabel"));
        const auto *message = dialog.findChild<QLabel *>(QStringLiteral("resultMessageLabel"));
        seen->append((title ? title->text() : QString()) + QStringLiteral(" | ") + (message ? message->text() : QString()));
        // Ends the dialog's run, so the page waiting for it can go on.
        dialog.done(QDialog::Accepted);
    };
}

// A dialog layer that cannot show the dialogs named in `refused` (their
// run fails as a broken one would) and answers every other from the script.
class RefusingDialogs final : public DialogService
{
public:
    RefusingDialogs(ScriptedDialogService &script, QStringList refused)
        : m_script(script), m_refused(std::move(refused))
    {
    }

    QCoro::Task<int> run(QDialog *dialog) override
    {
        // Since run is a coroutine, the error is kept in its task and reaches the page where it
        // awaits the result, not at the call itself.
        if (m_refused.contains(dialog->objectName()))
            throw StateError(QStringLiteral("A janela não abriu."));
        co_return co_await m_script.run(dialog);
    }
    // Refusal applies to run alone; presented dialogs go to the script whatever their name.
    void present(QDialog *dialog) override { m_script.present(dialog); }

private:
    // Not owned: the tests declare the script before this object, so it is destroyed after it.
    ScriptedDialogService &m_script;
    QStringList m_refused;
};

// The usual setting for a test: a shown login page with its three fakes, plus short ways to reach
// its widgets.
struct Page
{
    explicit Page(bool sessionOutlivesRun = true)
        : page(recordingActions(recorder), dialogs, launcher, sessionOutlivesRun)
    {
        // Above the 820 at which the wide layout starts. The page is also shown, because isVisible
        // is true only for widgets whose window is.
        page.resize(1100, 760);
        page.show();
    }

    // Object names tie the tests to the page. findChild gives null for a name it does not know, so
    // a widget renamed there has to be renamed here too.
    QLineEdit *edit(const char *name) { return page.findChild<QLineEdit *>(QString::fromLatin1(name)); }
    QPushButton *button(const char *name) { return page.findChild<QPushButton *>(QString::fromLatin1(name)); }
    AuthField *field(const char *name) { return page.findChild<AuthField *>(QString::fromLatin1(name)); }

    // Members are built in this order and destroyed in reverse. The page is given the other three,
    // so it has to stay last: it then gets finished objects and is gone before they are.
    Recorder recorder;
    ScriptedDialogService dialogs;
    RecordingLauncher launcher;
    LoginPage page;
};

} // namespace

// Each test slot builds its own objects, so nothing carries over from one to the next. A slot
// ending in _data supplies the rows for the slot named like it.
class LoginPageTest : public QObject
{
    Q_OBJECT

private slots:
    void formChecksOnlyWhenAsked_data();
    void formChecksOnlyWhenAsked();
    void busyWhileSigningIn();
    void failedSignInKeepsTheFields();
    void recoveryNeedsAnAddressWithADot();
    void recoverySent();
    void firstUserDialogStartsWithTheTypedEmail();
    void cancelledFirstUserSendsNothing();
    void firstUserDialogThatCannotOpenIsReported();
    void firstUserFailureWithNoDialogsLeavesThePageUsable();
    void guestMode();
    void passwordToggle();
    void layoutByWidth_data();
    void layoutByWidth();
    void sessionNoteOnlyWithoutSecureStorage();
    void signatureOnThePage();
    void signatureLinksOnlyToAWebAddress_data();
    void signatureLinksOnlyToAWebAddress();
};

void LoginPageTest::formChecksOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("emailMessage");
    QTest::addColumn<QString>("passwordMessage");
    QTest::addColumn<QString>("call");   // empty: nothing sent
    // The password is filled in, so just the email's message may appear, and that alone must hold
    // the sign-in back.
    QTest::newRow("no at sign") << QStringLiteral("ana") << QStringLiteral("x") << QStringLiteral("Indique um email válido.") << QString() << QString();
    QTest::newRow("no password") << QStringLiteral("ana@caixa.co.mz") << QString() << QString()
                                 << QStringLiteral("Indique a sua palavra-passe.") << QString();
    // The form needs only an at sign; the address is sent trimmed, the
    // password exactly as typed.
    QTest::newRow("no dot, blanks around") << QStringLiteral("  ana@caixa ") << QStringLiteral(" s e g ") << QString() << QString()
                                           << QStringLiteral("login(ana@caixa| s e g )");
}

void LoginPageTest::formChecksOnlyWhenAsked()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, emailMessage);
    QFETCH(QString, passwordMessage);
    QFETCH(QString, call);
    Page page;
    page.edit("loginEmailInput")->setText(email);
    page.edit("loginPasswordInput")->setText(password);
    // Typing alone shows no message.
    QCOMPARE(page.field("loginEmail")->errorText(), QString());

    // With neither gate nor failure set, the call is noted during the click itself, so the checks
    // below need no waiting.
    page.button("loginSubmitButton")->click();
    QCOMPARE(page.field("loginEmail")->errorText(), emailMessage);
    QCOMPARE(page.field("loginPassword")->errorText(), passwordMessage);
    // An empty cell has to become an empty list; a list holding one empty string would not equal
    // it.
    QCOMPARE(page.recorder.calls, call.isEmpty() ? QStringList() : QStringList{call});
}

void LoginPageTest::busyWhileSigningIn()
{
    Page page;
    Gate gate;
    // Set before the click, so the sign-in stops inside settle and the page can be examined while
    // busy.
    page.recorder.gate = &gate;
    page.edit("loginEmailInput")->setText(QStringLiteral("ana@caixa.co.mz"));
    page.edit("loginPasswordInput")->setText(QStringLiteral("segredo"));
    page.button("loginSubmitButton")->click();

    QVERIFY(page.page.isBusy());
    // The lookup gives a QPushButton. The cast holds only as long as the page makes this button an
    // AuthPrimaryButton.
    auto *submit = static_cast<AuthPrimaryButton *>(page.button("loginSubmitButton"));
    QCOMPARE(submit->currentLabel(), QStringLiteral("A validar…"));
    // The same four buttons are checked as disabled here and as enabled after the gate opens, so
    // both lists have to change together.
    for (const char *name : {"loginSubmitButton", "loginForgotButton", "loginGuestButton", "loginFirstUserButton"})
        QVERIFY2(!page.button(name)->isEnabled(), name);
    // Enter in the password field does not start a second sign-in meanwhile.
    emit page.edit("loginPasswordInput")->returnPressed();
    // Calls are noted before the gate, so a second sign-in would already have made this two.
    QCOMPARE(page.recorder.calls.size(), 1);

    emit gate.opened();
    QTRY_VERIFY(!page.page.isBusy());
    QCOMPARE(submit->currentLabel(), QStringLiteral("Entrar"));
    for (const char *name : {"loginSubmitButton", "loginForgotButton", "loginGuestButton", "loginFirstUserButton"})
        QVERIFY2(page.button(name)->isEnabled(), name);
    // A sign-in that succeeds is not announced in a dialog; the page just returns to rest.
    QVERIFY(page.dialogs.shown().isEmpty());
}

void LoginPageTest::failedSignInKeepsTheFields()
{
    Page page;
    QStringList seen;
    page.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(&seen)});
    // Thrown by the fake action after it has noted the call. Its text must come back unchanged as
    // the dialog's message, while the title is the page's own.
    page.recorder.failure = std::make_exception_ptr(
        ApiFailure(QStringLiteral("Não foi possível entrar. Verifique o email, a palavra-passe e a ligação."), 401));
    page.edit("loginEmailInput")->setText(QStringLiteral("ana@caixa.co.mz"));
    page.edit("loginPasswordInput")->setText(QStringLiteral("errada"));
    page.button("loginSubmitButton")->click();

    QTRY_COMPARE(seen.size(), 1);
    QCOMPARE(seen.first(), QStringLiteral("Não foi possível entrar | Não foi possível entrar. Verifique o email, a "
                                          "palavra-passe e a ligação."));
    QTRY_VERIFY(!page.page.isBusy());
    QCOMPARE(page.edit("loginEmailInput")->text(), QStringLiteral("ana@caixa.co.mz"));
    QCOMPARE(page.edit("loginPasswordInput")->text(), QStringLiteral("errada"));
    QVERIFY(page.button("loginSubmitButton")->isEnabled());
    QVERIFY(page.dialogs.failures().isEmpty());
}

void LoginPageTest::recoveryNeedsAnAddressWithADot()
{
    Page page;
    QStringList seen;
    page.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(&seen)});
    // The sign-in form would accept this address, since an at sign is enough there. Recovery asks
    // for more and has to stop before sending.
    page.edit("loginEmailInput")->setText(QStringLiteral("ana@caixa"));
    page.button("loginForgotButton")->click();
    QTRY_COMPARE(seen.size(), 1);
    QCOMPARE(seen.first(), QStringLiteral("Informação | Indique primeiro um email válido."));
    QVERIFY(page.recorder.calls.isEmpty());
}

void LoginPageTest::recoverySent()
{
    Page page;
    QStringList seen;
    page.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(&seen)});
    page.edit("loginEmailInput")->setText(QStringLiteral(" ana@caixa.co.mz "));
    page.button("loginForgotButton")->click();
    QTRY_COMPARE(seen.size(), 1);
    // The blanks typed around the address are gone by the time it is sent.
    QCOMPARE(page.recorder.calls, QStringList{QStringLiteral("recover(ana@caixa.co.mz)")});
    QCOMPARE(seen.first(),
             QStringLiteral("Verifique o seu email | Enviámos as instruções de recuperação para o seu email."));
    QTRY_VERIFY(!page.page.isBusy());
}

void LoginPageTest::firstUserDialogStartsWithTheTypedEmail()
{
    Page page;
    using namespace dialog_steps;
    // Written by the script's first step through a reference, so it has to live until the dialogs
    // are through; it is compared only after the result dialog.
    QString prefilled;
    QStringList seen;
    // The steps run in this order on one dialog. The address is read before anything is typed, and
    // the entries carry blanks in different places to show which of them survive.
    page.dialogs.expect(QStringLiteral("firstUserDialog"),
                        {[&prefilled](QDialog &dialog) {
                             prefilled = dialog.findChild<QLineEdit *>(QStringLiteral("firstUserEmailInput"))->text();
                         },
                         type(QStringLiteral("firstUserNameInput"), QStringLiteral(" Graça Mondlane ")),
                         type(QStringLiteral("firstUserInstitutionInput"), QStringLiteral(" Caixa Nova ")),
                         type(QStringLiteral("firstUserPasswordInput"), QStringLiteral(" segredo-1")),
                         // A confirmation that differs keeps the dialog open with its message...
                         type(QStringLiteral("firstUserConfirmationInput"), QStringLiteral("segredo-1")),
                         click(QStringLiteral("firstUserSubmit")),
                         [](QDialog &dialog) {
                             QCOMPARE(dialog.findChild<AuthField *>(QStringLiteral("firstUserConfirmation"))->errorText(),
                                      QStringLiteral("As palavras-passe devem coincidir."));
                         },
                         // ...until it matches as typed.
                         type(QStringLiteral("firstUserConfirmationInput"), QStringLiteral(" segredo-1")),
                         click(QStringLiteral("firstUserSubmit"))});
    // Appears after the registration has ended, so its note in the list marks the end of the whole
    // run.
    page.dialogs.expect(QStringLiteral("resultDialog"), {noteResult(&seen)});
    page.edit("loginEmailInput")->setText(QStringLiteral("graca@caixa-nova.co.mz"));
    page.button("loginFirstUserButton")->click();

    QTRY_COMPARE(seen.size(), 1);
    QCOMPARE(prefilled, QStringLiteral("graca@caixa-nova.co.mz"));
    // Name and institution arrive trimmed, the password with its leading blank. One entry for two
    // clicks on submit shows that the mismatch sent nothing.
    QCOMPARE(page.recorder.calls,
             QStringList{QStringLiteral("register(Graça Mondlane|graca@caixa-nova.co.mz| segredo-1|Caixa Nova)")});
    QCOMPARE(seen.first(), QStringLiteral("Acesso criado | Acesso criado. Já pode entrar."));
    QVERIFY2(page.dialogs.failures().isEmpty(), qPrintable(page.dialogs.failures().join(u'\n')));
}

void LoginPageTest::cancelledFirstUserSendsNothing()
{
    Page page;
    page.dialogs.expect(QStringLiteral("firstUserDialog"), {dialog_steps::click(QStringLiteral("firstUserCancel"))});
    page.button("loginFirstUserButton")->click();
    QTRY_COMPARE(page.dialogs.shown().size(), 1);
    // No signal marks a request that is not made, so the event loop runs for 50 ms to let a
    // mistaken one turn up.
    QTest::qWait(50);
    QVERIFY(page.recorder.calls.isEmpty());
    QVERIFY(!page.page.isBusy());
    QVERIFY(page.dialogs.failures().isEmpty());
}

void LoginPageTest::firstUserDialogThatCannotOpenIsReported()
{
    Recorder recorder;
    ScriptedDialogService script;
    // Only the entry dialog is refused. The result dialog still reaches the script, which is how
    // the failure can be shown and noted.
    RefusingDialogs dialogs(script, {QStringLiteral("firstUserDialog")});
    RecordingLauncher launcher;
    // Declared after everything it is given, as in Page, so that it is destroyed first.
    LoginPage page(recordingActions(recorder), dialogs, launcher);
    page.resize(1100, 760);
    page.show();
    QStringList seen;
    script.expect(QStringLiteral("resultDialog"), {noteResult(&seen)});

    page.findChild<QPushButton *>(QStringLiteral("loginFirstUserButton"))->click();
    QTRY_COMPARE(seen.size(), 1);
    // The title names what failed, and the message is the text of the error thrown by the refusing
    // dialog layer.
    QCOMPARE(seen.first(), QStringLiteral("Não foi possível criar o acesso | A janela não abriu."));
    QVERIFY(recorder.calls.isEmpty());
    QVERIFY(!page.isBusy());
    QVERIFY(page.findChild<QPushButton *>(QStringLiteral("loginFirstUserButton"))->isEnabled());
    QVERIFY2(script.failures().isEmpty(), qPrintable(script.failures().join(u'\n')));
}

void LoginPageTest::firstUserFailureWithNoDialogsLeavesThePageUsable()
{
    Recorder recorder;
    ScriptedDialogService script;
    // With the result dialog refused too, reporting the first failure fails in its turn.
    RefusingDialogs dialogs(script, {QStringLiteral("firstUserDialog"), QStringLiteral("resultDialog")});
    RecordingLauncher launcher;
    LoginPage page(recordingActions(recorder), dialogs, launcher);
    page.show();
    // With no dialog left to show it in, the failure goes to the log.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("first user could not be created.*"
                                                                         "A janela não abriu")));
    // Called directly and awaited, since no dialog will mark the end. The ignoreMessage above also
    // fails the test if the warning does not come, so this call has to log it.
    QCoro::waitFor(page.startFirstUser());
    QVERIFY(recorder.calls.isEmpty());
    QVERIFY(!page.isBusy());
    QVERIFY(page.findChild<QPushButton *>(QStringLiteral("loginFirstUserButton"))->isEnabled());
}

void LoginPageTest::guestMode()
{
    Page page;
    page.button("loginGuestButton")->click();
    QCOMPARE(page.recorder.calls, QStringList{QStringLiteral("guest")});
}

void LoginPageTest::passwordToggle()
{
    Page page;
    QLineEdit *password = page.edit("loginPasswordInput");
    auto *toggle = page.page.findChild<QToolButton *>(QStringLiteral("loginPasswordToggle"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(toggle->toolTip(), QStringLiteral("Mostrar palavra-passe"));
    toggle->click();
    QVERIFY(page.page.isPasswordVisible());
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    // The tooltip names what the next click will do, not the present state.
    QCOMPARE(toggle->toolTip(), QStringLiteral("Ocultar palavra-passe"));
    toggle->click();
    QCOMPARE(password->echoMode(), QLineEdit::Password);
}

void LoginPageTest::layoutByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    // This row and the next hold the boundary from both sides: asking for more than 820 instead of
    // at least 820 would fail here.
    QTest::newRow("820 is wide") << 820 << true;
    QTest::newRow("819 is narrow") << 819 << false;
    QTest::newRow("phone-sized") << 420 << false;
}

void LoginPageTest::layoutByWidth()
{
    QFETCH(int, width);
    QFETCH(bool, wide);
    Page page;
    // The fixture opens the page at 1100, so the narrow rows also test the change from the wide
    // layout on a page already shown.
    page.page.resize(width, 700);
    QCOMPARE(page.page.showsWideLayout(), wide);
    QCOMPARE(page.page.findChild<QWidget *>(QStringLiteral("loginBrandPanel"))->isVisible(), wide);
    // Exactly one of the two shows at a time: the product name appears where the brand panel is
    // missing.
    QCOMPARE(page.page.findChild<QLabel *>(QStringLiteral("loginProductName"))->isVisible(), !wide);
}

void LoginPageTest::sessionNoteOnlyWithoutSecureStorage()
{
    Page secure(true);
    QVERIFY(!secure.page.findChild<QLabel *>(QStringLiteral("loginSessionNote"))->isVisible());
    // Differs from the first page only in the constructor's flag. The note exists on both pages
    // and is merely hidden on the other.
    Page memoryOnly(false);
    QVERIFY(memoryOnly.page.findChild<QLabel *>(QStringLiteral("loginSessionNote"))->isVisible());
}

void LoginPageTest::signatureOnThePage()
{
    Page page;
    auto *signature = page.page.findChild<ToviraSignature *>(QStringLiteral("tovira-signature"));
    QVERIFY(signature);
    QCOMPARE(signature->accessibleName(), QStringLiteral("by TOVIRA"));
    // The wordmark picture is in the resources, so the name in letters is not needed.
    QVERIFY(signature->showsPicture());
    // The page links to the address the build was made with, if any.
    QCOMPARE(signature->isLink(), !ToviraSignature::webSite().isEmpty());
    // Clicked whether or not there is an address: with one, the launcher must have received it
    // once; without one, nothing.
    QTest::mouseClick(signature, Qt::LeftButton);
    QCOMPARE(page.launcher.opened,
             ToviraSignature::webSite().isEmpty() ? QList<QUrl>{} : QList<QUrl>{ToviraSignature::webSite()});
}

void LoginPageTest::signatureLinksOnlyToAWebAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("link");
    QTest::newRow("https") << QStringLiteral("https://estudio.exemplo.co.mz/") << true;
    QTest::newRow("http") << QStringLiteral("http://exemplo.co.mz") << true;
    QTest::newRow("none") << QString() << false;
    // A complete address with a scheme, but neither http nor https.
    QTest::newRow("not the web") << QStringLiteral("file:///etc/passwd") << false;
    // The right scheme alone is not enough, because QUrl finds no host in it.
    QTest::newRow("no host") << QStringLiteral("https://") << false;
    // QUrl reads this as a relative path, with neither scheme nor host.
    QTest::newRow("no address") << QStringLiteral("exemplo") << false;
}

void LoginPageTest::signatureLinksOnlyToAWebAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, link);
    RecordingLauncher launcher;
    // Built without a page and with the address passed in, so the rows do not depend on the
    // address of the build.
    ToviraSignature signature(launcher, QUrl(address));
    signature.show();
    QCOMPARE(signature.isLink(), link);
    QCOMPARE(signature.toolTip(), link ? address : QString());
    // Without a link there is nothing to activate, so the signature also stays out of the tab
    // order.
    QCOMPARE(signature.focusPolicy(), link ? Qt::TabFocus : Qt::NoFocus);
    QTest::mouseClick(&signature, Qt::LeftButton);
    QTest::keyClick(&signature, Qt::Key_Return);
    // The mouse click and the Return key must each open the address once, hence twice in the list.
    const QList<QUrl> expected = link ? QList<QUrl>{QUrl(address), QUrl(address)} : QList<QUrl>{};
    QCOMPARE(launcher.opened, expected);
}

QTEST_MAIN(LoginPageTest)
#include "login_page_test.moc"
