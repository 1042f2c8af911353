#pragma once

#include "core/domain/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A POST "/organization-settings/batch" body, read and judged as a whole:
// {"settings": [{"key", "value"}…], "reason": text}. Every refusal is
// gathered, so the user reads them all at once (422).
namespace server {

struct SettingWrite
{
    QString key;
    // None: delete the row (an identity image that was removed).
    std::optional<Json> value;
};

struct SettingsBatch
{
    std::vector<SettingWrite> writes;   // in the order sent; a later row of the same key wins
    QString reason;                     // "" when none was given
};

// Throws Unprocessable with every refusal; BadRequest when the body is no
// JSON object.
SettingsBatch readSettingsBatch(const Json &body);

// The keys written, each once, in the order of their first row.
QStringList writtenKeys(const SettingsBatch &batch);

} // namespace server
