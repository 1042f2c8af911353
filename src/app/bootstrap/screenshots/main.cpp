/*
 * Hands a fixed set of session pages and dialogs to the gallery renderer, first in the light theme
 * and then in the dark one, with the output going to the folder named on the command line. The
 * registry pairs a name and a size with a factory, so the widgets are described first and built
 * later. Idle services and login actions stand behind the pages, so nothing they call waits for a
 * user or a server. Written paths go to standard output and failures to standard error, and the
 * failures decide the exit code.
 */
#include "app/bootstrap/connection_views.h"
#include "app/brand/brand_notifiers.h"
#include "app/gallery/gallery_registry.h"
#include "app/gallery/gallery_renderer.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_fonts.h"
#include "core/platform/url_launcher.h"
#include "core/widgets/dialog_service.h"
#include "features/auth/presentation/change_password_dialog.h"
#include "features/auth/presentation/first_user_dialog.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/password_recovery_page.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

namespace {

// Nothing is signed in or opened while pictures are taken.
class IdleDialogs final : public DialogService
{
public:
    // Completes at once with 0, the value of QDialog::Rejected, so code awaiting a dialog goes on
    // as if the user had dismissed it.
    QCoro::Task<int> run(QDialog *) override { co_return 0; }
    void present(QDialog *) override {}
};

class IdleLauncher final : public UrlLauncher
{
public:
    QCoro::Task<bool> open(QUrl) override { co_return false; }
};

QCoro::Task<> nothing()
{
    // This statement makes the function a coroutine; without it the body would have to build a
    // Task itself.
    co_return;
}

LoginActions idleActions()
{
    LoginActions actions;
    actions.onLogin = [](QString, QString) { return nothing(); };
    actions.onRecoverPassword = [](QString) { return nothing(); };
    actions.onEnterGuest = [] {};
    actions.onRegister = [](QString, QString, QString, QString) { return nothing(); };
    return actions;
}

// A dialog drawn in place, as a plain widget of the page.
QWidget *inPlace(QDialog *dialog)
{
    dialog->setWindowFlags(Qt::Widget);
    return dialog;
}

// The factories capture the two services by reference and run after this function has returned, so
// both services must outlive the registry.
GalleryRegistry sessionScreens(DialogService &dialogs, UrlLauncher &launcher)
{
    using namespace std::chrono_literals;
    GalleryRegistry registry;
    registry.add(QStringLiteral("sign-in"), QSize(1280, 820),
                 [&] { return new LoginPage(idleActions(), dialogs, launcher); });
    registry.add(QStringLiteral("sign-in-narrow"), QSize(720, 900),
                 [&] { return new LoginPage(idleActions(), dialogs, launcher); });
    registry.add(QStringLiteral("sign-in-memory-session"), QSize(720, 960),
                 [&] { return new LoginPage(idleActions(), dialogs, launcher, false); });
    registry.add(QStringLiteral("first-user-dialog"), QSize(470, 680),
                 [] { return inPlace(new FirstUserDialog(QStringLiteral("graca@caixa-nova.co.mz"), nullptr)); });
    registry.add(QStringLiteral("password-setup"), QSize(1280, 820),
                 [&] { return new PasswordRecoveryPage([](QString) { return nothing(); }, dialogs); });
    registry.add(QStringLiteral("change-password-dialog"), QSize(490, 470),
                 [] { return inPlace(new ChangePasswordDialog(nullptr)); });
    registry.add(QStringLiteral("connection-progress"), QSize(1280, 820), [] { return new ConnectionProgressView; },
                 900ms);
    registry.add(QStringLiteral("connection-error"), QSize(1280, 820), [] {
        return new ConnectionErrorView(QStringLiteral("Configure API_BASE_URL com uma URL HTTPS válida."),
                                       [] {});
    });
    return registry;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before the QApplication, which reads the variable while it is constructed. A value
    // already set wins, so the pictures can also be made on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = QApplication::arguments();
    // The program's own name counts as an argument, so 2 means exactly one folder was given.
    if (arguments.size() != 2) {
        err << "usage: orbalend-session-screens DIR\n";
        return 2;
    }
    QDir folder(arguments.at(1));
    // Creates the folder itself along with its missing parents, and also succeeds when it already
    // exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "cannot create " << folder.path() << '\n';
        return 1;
    }
    // Needs the QApplication to exist, and precedes the building of pages so their text is
    // measured with these fonts.
    ThemeFonts::registerBundled();

    IdleDialogs dialogs;
    IdleLauncher launcher;
    const GalleryRegistry registry = sessionScreens(dialogs, launcher);
    GalleryRenderer renderer(folder);
    const BrandPalette palette = brandNotifiers().brandPalette.value();
    const BrandVisuals visuals = brandNotifiers().brandVisuals.value();
    int failures = 0;
    // A failure in the light pass is counted but does not stop the dark pass.
    for (const bool dark : {false, true}) {
        const GalleryResult result = renderer.render(registry, buildAppTheme(dark, palette, visuals),
                                                     dark ? QStringLiteral("dark") : QStringLiteral("light"));
        for (const QString &failure : result.failures) {
            err << failure << '\n';
            ++failures;
        }
        for (const QString &path : result.written)
            QTextStream(stdout) << path << '\n';
    }
    return failures == 0 ? 0 : 1;
}
