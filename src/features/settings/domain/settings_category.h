#pragma once

#include "features/settings/domain/settings_section.h"

#include <QString>
#include <vector>

// One category of the settings screen. Changing a key of a critical category
// is confirmed before it is saved.
struct SettingsCategory
{
    QString id;
    QString title;
    QString description;
    std::vector<SettingsSection> sections;
    bool critical = false;
};
