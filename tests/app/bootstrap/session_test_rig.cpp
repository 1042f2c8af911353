#include "session_test_rig.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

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
    DeviceSecretStore *secrets = &device.secrets;
    options.openSecretStore = [secrets] { return provide(secrets); };
    options.preferences = &device.preferences;
    options.clock = &device.clock;
    return options;
}

AppRun::AppRun(ConnectOptions options, testing_support::ScriptedDialogService &dialogs)
{
    root = std::make_unique<Root>([options] { return composition::connect(options); }, dialogs, launcher,
                                  [](ThemeMode) {});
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

QUrl followVerificationLink(testing_support::ServerHarness &server, const QString &link)
{
    const testing_support::JsonReply reply = server.request("GET", link);
    return QUrl(QString::fromUtf8(reply.header("location")));
}
