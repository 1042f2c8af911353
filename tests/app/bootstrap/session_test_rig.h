#pragma once

#include "app/bootstrap/composition.h"
#include "app/bootstrap/root.h"
#include "core/domain/clock.h"
#include "core/platform/url_launcher.h"
#include "core/storage/memory_key_value_store.h"
#include "features/auth/infrastructure/memory_secret_store.h"
#include "support/scripted_dialog_service.h"
#include "support/server_harness.h"

#include <QList>
#include <QUrl>
#include <memory>

// Records the addresses it is asked to open.
class RecordingUrlLauncher final : public UrlLauncher
{
public:
    QCoro::Task<bool> open(QUrl url) override;
    QList<QUrl> opened;
};

// What outlives a restart of the application: its secure store and its
// preferences.
struct TestDevice
{
    MemorySecretStore secrets;
    MemoryKeyValueStore preferences;
    SystemClock clock;
};

// The configuration a build pointed at `server` would have.
AppConfig configFor(testing_support::ServerHarness &server);

// Start-up options for `device`, opened with `launchAddress`.
ConnectOptions connectOptions(const AppConfig &config, TestDevice &device,
                              std::optional<QUrl> launchAddress = std::nullopt);

// The scripted dialogs of a test. Declared before the runs that use it, it
// outlives them, and on its way out it lets the dialogs those runs left
// behind finish, so that nothing resumes into a service that is gone.
struct DialogScript
{
    ~DialogScript();
    testing_support::ScriptedDialogService service;
};

// One run of the application: the root view over a fresh start-up. What
// `device` names (a scripted save dialog, say) must outlive the run.
struct AppRun
{
    AppRun(ConnectOptions options, testing_support::ScriptedDialogService &dialogs, WorkspaceDevice device = {});

    RecordingUrlLauncher launcher;
    std::unique_ptr<Root> root;
};

// Types into the sign-in page and presses "Entrar".
void signInThroughPage(Root &root, const QString &email, const QString &password);

// The text of the label with this object name on the current page.
QString labelText(Root &root, const QString &objectName);
// The text of the label `objectName` in the workspace's account menu, read
// with the menu open.
QString accountMenuText(Root &root, const QString &objectName);
// Whether the account menu offers the entry `value` ("password", "logout"...).
bool accountMenuOffers(Root &root, const QString &value);
// Chooses "Terminar sessão" in the workspace's account menu.
void signOutThroughAccountMenu(Root &root);

// The address the service's verification link sends the application to.
QUrl followVerificationLink(testing_support::ServerHarness &server, const QString &link);
