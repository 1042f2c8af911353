#pragma once

#include "core/domain/json.h"

#include <QString>

// Publishes an institution settings map to the running application, all at
// once: the map itself (a copy) as the applied settings, the brand palette,
// the brand visuals, the theme mode (only when the "theme" text differs from
// the map published before, so that a theme chosen in the menu survives an
// unrelated update), the currency, the locale and the language of the status
// labels. Never fails: odd values take their defaults. Call it on the
// user-interface thread.
void applyInstitutionSettings(const Json &settings);

// The settings map published last (the schema defaults before any).
const Json &appliedInstitutionSettings();
