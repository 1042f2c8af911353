#pragma once

#include "core/domain/json.h"

#include <QStringList>
#include <vector>

// The largest batch the settings save sends, counted as the UTF-8 bytes of
// its items' JSON texts ({"key":…,"value":…}); the wrapping is not counted.
inline constexpr qsizetype kSettingsBatchLimit = 3145728;

// Splits the changed keys of a save into the item lists of its batch writes,
// in key order. Ordinary items are packed up to the limit; when "assets" is
// among the keys, each image slot of `settings` goes in a batch of its own as
// "asset.<slot>", and a slot that `previous` holds but `settings` no longer
// does is sent as "asset.<slot>" with null, so that the server removes it.
// An item above the limit raises a FormatError and nothing is sent.
std::vector<Json> settingsBatches(const QStringList &keys, const Json &settings, const Json &previous);

// The size an item counts for.
qsizetype settingsItemSize(const Json &item);
