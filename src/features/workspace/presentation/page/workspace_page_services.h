#pragma once

#include "app/brand/theme_mode.h"
#include "features/workspace/presentation/page/route_body_family.h"

#include <chrono>
#include <functional>

class Clock;
class DialogService;
class LifecycleSource;
class QWidget;
class SettingsLocalStore;
class UpdateChecker;
class UrlLauncher;
class WorkspaceHost;

// Creates the screen of a route family, or answers null for a family whose
// screen is not mounted yet (the page then shows its preparing body). The
// page owns what it returns.
using RouteBodyFactory = std::function<QWidget *(RouteBodyFamily family, const QString &route, WorkspaceHost &host)>;

// What the workspace page receives from the application besides the session.
// Not owned; everything must outlive the page.
struct WorkspacePageServices
{
    DialogService &dialogs;
    // The institution settings' local records (appearance cache, category).
    SettingsLocalStore &settingsStore;
    const Clock &clock;
    // Foreground and background of the application: the poll follows it.
    LifecycleSource &lifecycle;
    std::chrono::milliseconds pollInterval = std::chrono::seconds(3);
    // The theme menu's choice, applied to the running application.
    std::function<void(ThemeMode)> onThemeChange;
    // The screens of the route families; none gives every family its
    // preparing body.
    RouteBodyFactory bodyFactory;
    // The side bar's update card and version line; none leaves them idle.
    const UpdateChecker *updates = nullptr;
    UrlLauncher *launcher = nullptr;
};
