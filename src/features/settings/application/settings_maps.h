#pragma once

#include "core/domain/json.h"

#include <QStringList>

// Operations on whole settings maps that the controller, the settings file
// and the appearance cache share.

// A deep copy that shares nothing with `settings`.
Json copySettings(const Json &settings);

// A fresh map of defaults overlaid with the entries of `settings` whose keys
// the defaults hold; other keys are dropped and the defaults' order is kept.
Json normalizeSettings(const Json &settings);

// The keys of `next`, in its order, whose JSON text differs from the JSON
// text of the same key in `previous` (an absent key counts as null).
QStringList changedSettingKeys(const Json &next, const Json &previous);
