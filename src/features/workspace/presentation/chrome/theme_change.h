#pragma once

#include "app/brand/theme_mode.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <functional>

class InstitutionSettingsController;

// The settings text of a theme mode: "Sistema", "Claro" or "Escuro".
QString themeSettingText(ThemeMode mode);

// Applies a theme chosen in the menu and keeps it: `apply` switches the whole
// application at once, the applied institution settings get the new "theme",
// then the settings controller stores it. Storing is best effort: a missing
// controller or a failed write leaves the theme switched and says nothing,
// since the switch itself never depends on the server. Never throws.
QCoro::Task<> changeTheme(ThemeMode mode, std::function<void(ThemeMode)> apply,
                          QPointer<InstitutionSettingsController> settings);
