#pragma once

#include "core/domain/json.h"
#include "features/settings/domain/setting_field.h"

#include <QString>
#include <optional>
#include <vector>

// The rules a settings value is judged by, as the settings screen shows them
// under an editor: each answer is the Portuguese sentence, or none when the
// value is acceptable.

// Judges the text of one field (trimmed first); the first rule that fails
// gives the message.
std::optional<QString> validateSetting(const SettingField &field, const QString &text);

// A min or max bound as a message shows it: money as 1.000,00; any other
// number in its shortest exact form, always with a fraction (1900.0, 0.5).
QString settingLimitText(const SettingField &field, double bound);

// The text a value is judged as: null as "", a text as it is, a boolean as
// true/false, a number by its decimal text (12, 0.1, 12.0).
QString settingValueText(const Json &value);

struct SettingMessage
{
    QString key;
    QString message;

    friend bool operator==(const SettingMessage &, const SettingMessage &) = default;
};

// One message per invalid schema field of `settings`, in schema order, plus
// the rule that the maximum credit may not be below the minimum credit.
std::vector<SettingMessage> validationErrors(const Json &settings);
