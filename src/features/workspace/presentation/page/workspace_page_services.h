#pragma once

#include "app/brand/theme_mode.h"

#include <chrono>
#include <functional>

class Clock;
class DialogService;
class LifecycleSource;
class SettingsLocalStore;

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
};
