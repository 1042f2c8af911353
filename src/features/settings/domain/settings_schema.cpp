/*
 * Builds the category list on first use and derives from it an index of pointers to its fields,
 * which answers the lookups by key. The index asks for the list itself, so callers may start with
 * any of the functions. Pointers handed out stay valid because the list is never changed after it
 * is built.
 */
#include "features/settings/domain/settings_schema.h"

#include "features/settings/domain/settings_field_builder.h"

#include <QHash>

namespace {

std::vector<SettingsCategory> buildCategories()
{
    using namespace settings_tables;
    // The position in this list also decides the order of settingFields().
    return {institutionCategory(), identityCategory(), usersCategory(),     securityCategory(),
            appearanceCategory(),  creditCategory(),   workflowCategory(),  numberingCategory(),
            financeCategory(),     notificationsCategory(), dataCategory(), regionalCategory()};
}

struct SchemaIndex
{
    std::vector<const SettingField *> fields;
    QHash<QString, const SettingField *> byKey;
};

const SchemaIndex &schemaIndex()
{
    static const SchemaIndex index = [] {
        SchemaIndex built;
        // All three loops go by reference: a copy would leave the index with pointers to fields
        // that are gone after the loop step.
        for (const SettingsCategory &category : settingsCategories()) {
            for (const SettingsSection &section : category.sections) {
                for (const SettingField &field : section.fields) {
                    built.fields.push_back(&field);
                    // insert() replaces an existing entry, so with a repeated key the later field
                    // would be found here while `fields` would list both.
                    built.byKey.insert(field.key, &field);
                }
            }
        }
        return built;
    }();
    return index;
}

} // namespace

const std::vector<SettingsCategory> &settingsCategories()
{
    static const std::vector<SettingsCategory> categories = buildCategories();
    return categories;
}

const std::vector<const SettingField *> &settingFields()
{
    return schemaIndex().fields;
}

const SettingField *findSettingField(const QString &key)
{
    // Structured keys such as "branches" are not indexed here, so they give null as well.
    return schemaIndex().byKey.value(key, nullptr);
}

const SettingsCategory *findSettingsCategory(const QString &id)
{
    for (const SettingsCategory &category : settingsCategories()) {
        if (category.id == id)
            return &category;
    }
    return nullptr;
}

const QStringList &structuredSettingKeys()
{
    static const QStringList keys{
        QStringLiteral("assets"),   QStringLiteral("branches"),  QStringLiteral("users"),
        QStringLiteral("roles"),    QStringLiteral("permissions"), QStringLiteral("workflow"),
        QStringLiteral("sequences"), QStringLiteral("signers"),  QStringLiteral("templates"),
        QStringLiteral("accounts"), QStringLiteral("messages"),  QStringLiteral("sessions"),
        QStringLiteral("integrations"),
    };
    return keys;
}

bool isStructuredSettingKey(const QString &key)
{
    // The comparison is exact, including case.
    return structuredSettingKeys().contains(key);
}

const QStringList &assetSlots()
{
    static const QStringList names{QStringLiteral("logo"), QStringLiteral("alternate"), QStringLiteral("favicon"),
                                   QStringLiteral("stamp"), QStringLiteral("signature")};
    return names;
}
