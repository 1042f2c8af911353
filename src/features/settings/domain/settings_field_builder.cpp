/*
 * Converts the UTF-8 literals of the schema tables into Qt strings and assembles fields, sections
 * and categories from the inside out, moving each list into the level above it.
 */
#include "features/settings/domain/settings_field_builder.h"

namespace settings_tables {

SettingField field(const char *key, const char *label, Json defaultValue, FieldExtras extras)
{
    SettingField result;
    result.key = QString::fromUtf8(key);
    result.label = QString::fromUtf8(label);
    result.defaultValue = std::move(defaultValue);
    // Option order is kept; without extras the list stays empty.
    for (const char *option : extras.options)
        result.options.append(QString::fromUtf8(option));
    result.hint = extras.hint ? QString::fromUtf8(extras.hint) : QString();
    result.min = extras.min;
    result.max = extras.max;
    result.required = extras.required;
    result.money = extras.money;
    result.date = extras.date;
    return result;
}

SettingsSection section(const char *title, const char *description, std::vector<SettingField> fields)
{
    return SettingsSection{QString::fromUtf8(title), QString::fromUtf8(description), std::move(fields)};
}

SettingsCategory category(const char *id, const char *title, const char *description, bool critical,
                          std::vector<SettingsSection> sections)
{
    // The members are filled by position: `critical` comes last in the struct although it is
    // passed before the sections.
    return SettingsCategory{QString::fromUtf8(id), QString::fromUtf8(title), QString::fromUtf8(description),
                            std::move(sections), critical};
}

} // namespace settings_tables
