/*
 * Answers questions about a set of changed or invalid keys by looking them up in the settings
 * schema, and words values and counts for display. The functions keep no state of their own; a key
 * is matched by exact comparison with the schema's field keys or with one fixed list.
 */
#include "features/settings/presentation/screen/settings_change_rules.h"

#include "features/settings/domain/settings_schema.h"

namespace {

// The review shows the start of a list, enough to recognise its rows.
constexpr int listPreviewCharacters = 180;

} // namespace

// Built on the first call and shared afterwards, so the returned reference stays valid for callers
// to keep.
const QStringList &criticalStructuredKeys()
{
    static const QStringList keys = {QStringLiteral("users"),     QStringLiteral("roles"),
                                     QStringLiteral("permissions"), QStringLiteral("workflow"),
                                     QStringLiteral("sequences"), QStringLiteral("accounts"),
                                     QStringLiteral("sessions"),  QStringLiteral("integrations")};
    return keys;
}

// The fixed list is tried first; only then are the fields of the critical categories walked. A key
// found in neither place counts as not critical.
bool isCriticalChange(const QString &key)
{
    if (criticalStructuredKeys().contains(key))
        return true;
    for (const SettingsCategory &category : settingsCategories()) {
        if (!category.critical)
            continue;
        for (const SettingsSection &section : category.sections) {
            for (const SettingField &field : section.fields) {
                if (field.key == key)
                    return true;
            }
        }
    }
    return false;
}

// One critical key is enough; an empty list gives false.
bool hasCriticalChange(const QStringList &changedKeys)
{
    return std::any_of(changedKeys.begin(), changedKeys.end(), isCriticalChange);
}

// The schema's order decides, not the order of `errors`: with errors for a field of the third
// category and then one of the first, the first category is returned. The pointer refers to the
// schema's own entry, so the caller must not delete it.
const SettingsCategory *firstInvalidCategory(const std::vector<SettingMessage> &errors)
{
    for (const SettingsCategory &category : settingsCategories()) {
        for (const SettingsSection &section : category.sections) {
            for (const SettingField &field : section.fields) {
                const bool invalid = std::any_of(errors.begin(), errors.end(),
                                                 [&](const SettingMessage &error) { return error.key == field.key; });
                if (invalid)
                    return &category;
            }
        }
    }
    return nullptr;
}

QString settingSummaryValue(const Json &value)
{
    if (value.is_array()) {
        // The count covers the whole list while the JSON is cut: 40 rows taking 2000 characters
        // show "40 registos · " and the first 180 characters. Shorter JSON is shown whole.
        const QString json = QString::fromStdString(value.dump());
        return QString::number(value.size()) + QStringLiteral(" registos · ") + json.left(listPreviewCharacters);
    }
    if (value.is_object())
        return QStringLiteral("Configuração estruturada actualizada");
    if (value.is_null())
        return QStringLiteral("null");
    return settingValueText(value);
}

// The count is ignored when nothing is unsaved.
QString changesBadgeText(bool dirty, int changedCount)
{
    if (!dirty)
        return QStringLiteral("Todas as alterações guardadas");
    return QString::number(changedCount) + QStringLiteral(" alterações não guardadas");
}
