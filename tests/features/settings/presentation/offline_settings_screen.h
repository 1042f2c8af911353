#pragma once

#include "features/settings/presentation/fields/settings_screen_rig.h"

#include <QWidget>

// What a settings panel is given, over a controller whose repository answers
// nothing: for panels and dialogs that only read the draft and the files
// the user picks. `host` stands for the screen.
struct OfflineSettingsScreen : SettingsScreenRig
{
    OfflineSettingsScreen() : SettingsScreenRig(true, QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC)) {}

    QWidget host;
};
