#pragma once

#include "core/domain/json.h"

#include <QStringList>

class SettingsLocalStore;

// A copy of the appearance keys of the last saved settings, kept on the
// device ("appearance.cache.v1") so that the first frame of the next start
// already shows the institution's look, names, logo and language.

// The keys kept: every field of the appearance category in schema order,
// then the names, the watermark, the currency, the language and the pictures.
const QStringList &appearanceKeys();

// Writes the appearance keys that `settings` holds. Never fails: the cache is
// a convenience and a refused write is not looked at.
void cacheAppearance(SettingsLocalStore &store, const Json &settings);

// Publishes the cached appearance over the defaults with
// applyInstitutionSettings. Nothing cached, a record that is not a JSON
// object, or any failure leaves the brand as it is; it never fails.
void applyCachedAppearance(SettingsLocalStore &store);
