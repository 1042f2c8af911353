#pragma once

#include "features/settings/domain/setting_field.h"

#include <QString>
#include <vector>

// A titled group of settings fields, shown as one panel.
struct SettingsSection
{
    QString title;
    QString description;
    std::vector<SettingField> fields;   // in display order
};
