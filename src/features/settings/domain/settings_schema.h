#pragma once

#include "features/settings/domain/settings_category.h"

#include <QString>
#include <QStringList>
#include <vector>

// The schema of the settings map: 12 categories of scalar fields in display
// order, and the structured keys (lists and maps) that follow them. All of
// it is built once and never changes.

// The categories in display order.
const std::vector<SettingsCategory> &settingsCategories();

// Every scalar field in schema order (category, section, field).
const std::vector<const SettingField *> &settingFields();

// The field of a scalar key; null when the key is no schema field.
const SettingField *findSettingField(const QString &key);

// The category with this id; null when none.
const SettingsCategory *findSettingsCategory(const QString &id);

// The structured keys in map order: assets, branches, users, roles,
// permissions, workflow, sequences, signers, templates, accounts, messages,
// sessions, integrations.
const QStringList &structuredSettingKeys();
bool isStructuredSettingKey(const QString &key);

// The slots of the "assets" map that the settings screen writes.
const QStringList &assetSlots();
