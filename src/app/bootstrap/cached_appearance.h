#pragma once

#include "core/domain/json.h"

#include <QStringList>

class KeyValueStore;

// The keys of the institution settings that the appearance cache keeps: the
// appearance category, then the identity, watermark, currency, language and
// pictures.
const QStringList &appearanceKeys();

// Gives the first frame the institution's look: reads the appearance cached
// by the last session ("appearance.cache.v1") and publishes it to the brand
// notifiers (palette, visuals, theme mode, currency, locale). Nothing cached,
// a record that is not a JSON object, or any failure leaves the notifiers as
// they are; it never fails.
void applyCachedAppearance(KeyValueStore &preferences);
