#pragma once

#include "core/domain/json.h"
#include "features/settings/domain/setting_validation.h"
#include "features/settings/domain/settings_category.h"

#include <QString>
#include <QStringList>
#include <vector>

// What the change review and the save flow decide about the unsaved changes.

// The structured keys whose change is confirmed before a save: who may do
// what, how credit is approved, how documents are numbered, the accounts,
// the sessions and the integrations.
const QStringList &criticalStructuredKeys();

// A change is critical when it touches one of those lists or a field of a
// category the schema marks critical.
bool isCriticalChange(const QString &key);
bool hasCriticalChange(const QStringList &changedKeys);

// The first category, in schema order and over every category whatever the
// route, that holds one of the invalid fields; null when none does.
const SettingsCategory *firstInvalidCategory(const std::vector<SettingMessage> &errors);

// One settings value as the review shows it: a list as its length and the
// beginning of its JSON, a map as a fixed sentence, anything else as its
// plain text ("true", 12.5, "null").
QString settingSummaryValue(const Json &value);

// The changes badge of the action bar.
QString changesBadgeText(bool dirty, int changedCount);
