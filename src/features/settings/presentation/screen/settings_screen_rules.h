#pragma once

#include "features/settings/domain/settings_category.h"

#include <QString>
#include <QStringList>
#include <vector>

// What the settings screen decides from the schema and the controller's
// state, apart from any widget.

// The categories a route lists, in schema order: the general preferences
// (security, appearance, notifications, data, regional) on the general
// route, every other category but "users" on the institutional ones.
std::vector<const SettingsCategory *> availableCategories(bool generalSettings);

// The category shown as selected: the controller's choice when the route
// lists it, else the route's first category. The controller keeps its own
// choice, so it comes back on a route that lists it.
QString shownCategoryId(const QString &controllerCategory, bool generalSettings);

// The search of the navigator: the trimmed, lower-cased query is looked for
// in the category's title, description, section titles and field labels,
// lower-cased. Accents are compared as written (no folding); an empty query
// matches everything.
bool categoryMatches(const SettingsCategory &category, const QString &search);

// Whether a field of the category is among the changed keys. Structured
// lists belong to no category.
bool categoryHasChanges(const SettingsCategory &category, const QStringList &changedKeys);

// The navigator stands beside the content from this width on, above it below.
inline constexpr int settingsNavigatorColumnWidth = 1000;
inline bool navigatorBesideContent(int availableWidth)
{
    return availableWidth >= settingsNavigatorColumnWidth;
}

// The icon of a category (a code point of the regular icon font); the
// generic settings icon for an id without its own.
char32_t categoryIconCodePoint(const QString &categoryId);
inline constexpr char32_t settingsIconCodePoint = 0xF6AA;
