/*
 * Lets a test run the application's root view against a test server and act as its user. An
 * `AppConfig` taken from the server goes into `ConnectOptions` tied to a `TestDevice`, and
 * `AppRun` builds and shows a `Root` that connects with them. The remaining helpers find widgets
 * by object name on the current page or in the account menu, so the page concerned has to be
 * showing before they are called.
 */
#include "session_test_rig.h"

#include "features/workspace/presentation/chrome/account_menu_button.h"

#include <QAction>
#include <QMenu>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Takes the pointer as a parameter, which is copied into the coroutine's frame. Were the lambda in
// `connectOptions` itself the coroutine, its capture would live in the closure and be lost with
// it.
QCoro::Task<DeviceSecretStore *> provide(DeviceSecretStore *store)
{
    co_return store;
}

} // namespace

QCoro::Task<bool> RecordingUrlLauncher::open(QUrl url)
{
    opened.append(url);
    co_return true;
}

DialogScript::~DialogScript()
{
    // Deferred deletes are sent explicitly because `processEvents` alone may leave them pending.
    // Repeating the pair lets a dialog's end queue further work, and `service` is still alive
    // here, as members are destroyed after this body.
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

AppConfig configFor(testing_support::ServerHarness &server)
{
    QFile authority(server.caCertificatePath());
    authority.open(QIODevice::ReadOnly);
    return AppConfig{server.baseUrl().toString(), server.rootUrl().toString(),
                     QString::fromLatin1(server.publishableKey()), QString(), authority.readAll()};
}

ConnectOptions connectOptions(const AppConfig &config, TestDevice &device, std::optional<QUrl> launchAddress)
{
    ConnectOptions options;
    options.config = config;
    options.launchAddress = std::move(launchAddress);
    // Only addresses inside `device` are handed over, so the device must outlive each connection
    // made from these options.
    DeviceSecretStore *secrets = &device.secrets;
    options.openSecretStore = [secrets] { return provide(secrets); };
    options.preferences = &device.preferences;
    options.clock = &device.clock;
    return options;
}

AppRun::AppRun(ConnectOptions options, testing_support::ScriptedDialogService &dialogs, WorkspaceDevice device)
{
    // The options are captured by value, so a repeated call connects with the same settings after
    // the constructor's argument is gone. `launcher` is declared before `root` and is therefore
    // destroyed after it.
    root = std::make_unique<Root>([options] { return composition::connect(options); }, dialogs, launcher,
                                  [](ThemeMode) {}, std::move(device));
    root->resize(1200, 800);
    root->show();
}

void signInThroughPage(Root &root, const QString &email, const QString &password)
{
    QWidget *page = root.currentPage();
    page->findChild<QLineEdit *>(QStringLiteral("loginEmailInput"))->setText(email);
    page->findChild<QLineEdit *>(QStringLiteral("loginPasswordInput"))->setText(password);
    page->findChild<QPushButton *>(QStringLiteral("loginSubmitButton"))->click();
}

QString labelText(Root &root, const QString &objectName)
{
    const auto *label = root.currentPage() ? root.currentPage()->findChild<QLabel *>(objectName) : nullptr;
    return label ? label->text() : QStringLiteral("<no label %1>").arg(objectName);
}

namespace {

QMenu *openAccountMenu(Root &root)
{
    auto *button = root.currentPage() ? root.currentPage()->findChild<AccountMenuButton *>(QStringLiteral("accountMenuButton"))
                                      : nullptr;
    return button ? button->openMenu() : nullptr;
}

} // namespace

QString accountMenuText(Root &root, const QString &objectName)
{
    QMenu *menu = openAccountMenu(root);
    if (!menu)
        return QStringLiteral("<no account menu>");
    const auto *label = menu->findChild<QLabel *>(objectName);
    // The text is copied out before the menu closes, since the label belongs to the menu.
    const QString text = label ? label->text() : QStringLiteral("<no label %1>").arg(objectName);
    menu->close();
    return text;
}

bool accountMenuOffers(Root &root, const QString &value)
{
    QMenu *menu = openAccountMenu(root);
    if (!menu)
        return false;
    const bool offered = menu->findChild<QAction *>(QStringLiteral("accountMenu_") + value) != nullptr;
    menu->close();
    return offered;
}

void signOutThroughAccountMenu(Root &root)
{
    QMenu *menu = openAccountMenu(root);
    QAction *logout = menu ? menu->findChild<QAction *>(QStringLiteral("accountMenu_logout")) : nullptr;
    // `trigger()` does not dismiss the menu as a mouse click would, hence the separate `close()`.
    if (logout)
        logout->trigger();
    if (menu)
        menu->close();
}

QUrl followVerificationLink(testing_support::ServerHarness &server, const QString &link)
{
    const testing_support::JsonReply reply = server.request("GET", link);
    return QUrl(QString::fromUtf8(reply.header("location")));
}
