#pragma once

#include "features/settings/domain/settings_category.h"

#include <optional>
#include <vector>

// Shorthand for the schema tables: everything a field does not name keeps
// its default (no options, no hint, no bounds, no flags).
namespace settings_tables {

struct FieldExtras
{
    std::vector<const char *> options;
    const char *hint = nullptr;
    std::optional<double> min;
    std::optional<double> max;
    bool required = false;
    bool money = false;
    bool date = false;
};

SettingField field(const char *key, const char *label, Json defaultValue, FieldExtras extras = {});
SettingsSection section(const char *title, const char *description, std::vector<SettingField> fields);
SettingsCategory category(const char *id, const char *title, const char *description, bool critical,
                          std::vector<SettingsSection> sections);

// The categories, each from the file that holds its table.
SettingsCategory institutionCategory();
SettingsCategory identityCategory();
SettingsCategory usersCategory();
SettingsCategory securityCategory();
SettingsCategory appearanceCategory();
SettingsCategory creditCategory();
SettingsCategory workflowCategory();
SettingsCategory numberingCategory();
SettingsCategory financeCategory();
SettingsCategory notificationsCategory();
SettingsCategory dataCategory();
SettingsCategory regionalCategory();

} // namespace settings_tables
