#include "app/bootstrap/after_first_frame.h"
#include "app/bootstrap/composition.h"
#include "app/bootstrap/first_paint_exit.h"
#include "app/bootstrap/launch_address.h"
#include "app/bootstrap/orbalend_app.h"
#include "app/bootstrap/secret_store_choice.h"
#include "app/bootstrap/settled_show.h"
#include "app/bootstrap/window_geometry_memory.h"
#include "app/brand/brand_color.h"
#include "app/brand/brand_notifiers.h"
#include "app/config/built_in_app_config.h"
#include "app/theme/theme_fonts.h"
#include "core/domain/clock.h"
#include "core/domain/errors.h"
#include "core/storage/memory_key_value_store.h"
#include "core/storage/sqlite_key_value_store.h"
#include "core/widgets/qt_dialog_service.h"
#include "core/widgets/qt_url_launcher.h"
#include "features/auth/presentation/login_page.h"
#include "features/settings/application/appearance_cache.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "features/updates/application/update_checker.h"
#include "features/updates/updates_module.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <memory>

namespace {

// The device's preferences file; memory for this run when it cannot be opened,
// so that a damaged file never keeps the application from starting.
std::unique_ptr<KeyValueStore> openPreferences()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    try {
        return std::make_unique<SqliteKeyValueStore>(QDir(folder).filePath(QStringLiteral("preferences.sqlite")));
    } catch (const std::exception &failure) {
        qWarning().noquote() << "The local preferences could not be opened:" << errorText(failure);
        return std::make_unique<MemoryKeyValueStore>();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbalend"));
    QApplication::setOrganizationName(QStringLiteral("Orbalend"));
    // The desktop entry installed beside the program (app/desktop): menus and
    // window lists pair the window with its name and icon through it.
    QGuiApplication::setDesktopFileName(QStringLiteral("orbalend"));
    // The window is built once the bundled fonts of the built-in text family
    // are registered (the theme looks them up); the others wait for the first
    // frame. Meanwhile the preferences open, and the event loop runs the
    // connection's first steps: the keyring's answer needs no font.
    std::function<void()> buildWindow;
    const QString family = resolveFontFamily(brandNotifiers().brandVisuals.value().fontFamily);
    ThemeFonts::startRegistering(family, [&application, &buildWindow] {
        QMetaObject::invokeMethod(&application, [&buildWindow] { buildWindow(); }, Qt::QueuedConnection);
    });
    // The sign-in page's logos need no fonts: drawn meanwhile too.
    LoginPage::prepareEarly(application.devicePixelRatio());

    const std::unique_ptr<KeyValueStore> preferences = openPreferences();
    // The first frame already has the institution's look and language.
    PreferencesSettingsStore settingsStore(*preferences);
    applyCachedAppearance(settingsStore);

    SystemClock clock;
    SecretStoreChoice secrets;
    QtDialogService dialogs;
    QtUrlLauncher launcher;

    ConnectOptions options;
    options.config = builtInAppConfig();
    options.launchAddress = launchAddressFrom(QApplication::arguments());
    options.openSecretStore = [&secrets] { return secrets.open(); };
    options.preferences = preferences.get();
    options.clock = &clock;
    // Started before the window: its first steps wait for the keyring.
    Root::Connector connector = composition::connectStartedNow(options);

    const UpdateChecker updateChecker = appUpdateChecker();
    std::unique_ptr<OrbalendApp> window;
    std::unique_ptr<WindowGeometryMemory> placement;
    buildWindow = [&] {
        LoginPage::prepareIcons(application.devicePixelRatio());
        WorkspaceDevice device;
        device.settingsStore = &settingsStore;
        device.clock = &clock;
        device.updates = &updateChecker;
        window = std::make_unique<OrbalendApp>(std::move(connector), dialogs, launcher, std::move(device));
        // The window opens where the user left it.
        placement = std::make_unique<WindowGeometryMemory>(*preferences, *window);
        if (!placement->restore())
            window->resize(1280, 820);
        if (FirstPaintExit::requested())
            new FirstPaintExit(*window->root());
        afterFirstFrame(*window, [] { ThemeFonts::startRegisteringTheRest(); });
        // A connection that is in already builds its page during the show.
        showSettled(*window);
    };
    const int code = application.exec();
    if (placement)
        placement->save();
    placement.reset();
    ThemeFonts::finishRegistering();
    return code;
}
