/*
 * Decides which categories a route lists, which one is shown, what a search finds and which icon
 * stands for an id, all from the schema and without widgets. One fixed set of ids splits the
 * schema in two, and each route takes its half. The shown category is then looked up in that half,
 * so a choice made on the other route falls back to the first one listed.
 */
#include "features/settings/presentation/screen/settings_screen_rules.h"

#include "features/settings/domain/settings_schema.h"

#include <QSet>

namespace {

bool isGeneralCategory(const QString &id)
{
    static const QSet<QString> general = {QStringLiteral("security"), QStringLiteral("appearance"),
                                          QStringLiteral("notifications"), QStringLiteral("data"),
                                          QStringLiteral("regional")};
    return general.contains(id);
}

} // namespace

std::vector<const SettingsCategory *> availableCategories(bool generalSettings)
{
    std::vector<const SettingsCategory *> listed;
    for (const SettingsCategory &category : settingsCategories()) {
        // Skipped before the split: it is not in the general set, so the comparison below would
        // list it on the institutional route.
        if (category.id == u"users")
            continue;
        if (isGeneralCategory(category.id) == generalSettings)
            listed.push_back(&category);
    }
    return listed;
}

// With "security" chosen, the general route returns it, while the institutional route returns its
// first category. The result is empty only when the route lists nothing.
QString shownCategoryId(const QString &controllerCategory, bool generalSettings)
{
    const std::vector<const SettingsCategory *> listed = availableCategories(generalSettings);
    for (const SettingsCategory *category : listed) {
        if (category->id == controllerCategory)
            return controllerCategory;
    }
    return listed.empty() ? QString() : listed.front()->id;
}

bool categoryMatches(const SettingsCategory &category, const QString &search)
{
    const QString query = search.trimmed().toLower();
    if (query.isEmpty())
        return true;
    // The texts are joined by single spaces, so a query can also match across the end of one text
    // and the start of the next.
    QStringList words{category.title, category.description};
    for (const SettingsSection &section : category.sections) {
        words << section.title;
        for (const SettingField &field : section.fields)
            words << field.label;
    }
    return words.join(u' ').toLower().contains(query);
}

bool categoryHasChanges(const SettingsCategory &category, const QStringList &changedKeys)
{
    for (const SettingsSection &section : category.sections) {
        for (const SettingField &field : section.fields) {
            if (changedKeys.contains(field.key))
                return true;
        }
    }
    return false;
}

char32_t categoryIconCodePoint(const QString &categoryId)
{
    static const QHash<QString, char32_t> icons = {
        {QStringLiteral("institution"), 0xF205},   // building
        {QStringLiteral("identity"), 0xF27F},      // certificate
        {QStringLiteral("credit"), 0xF550},        // money
        {QStringLiteral("workflow"), 0xF01D0},     // flow
        {QStringLiteral("numbering"), 0xF57E},     // number sign
        {QStringLiteral("finance"), 0xE20E},       // bank
        {QStringLiteral("security"), 0xEAD1},      // shield with a lock
        {QStringLiteral("appearance"), 0xF2F6},    // colour palette
        {QStringLiteral("notifications"), 0xF115}, // bell
        {QStringLiteral("data"), 0xE467},          // database
        {QStringLiteral("regional"), 0xF45B},      // globe
        {QStringLiteral("users"), 0xF5A9},         // people
    };
    return icons.value(categoryId, settingsIconCodePoint);
}
