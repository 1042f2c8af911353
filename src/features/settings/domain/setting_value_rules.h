#pragma once

#include "core/domain/json.h"
#include "features/settings/domain/setting_field.h"

#include <QString>
#include <optional>

// Rules on stored values (not typed texts): what an imported settings file
// and the server's batch write accept for one key.

// The value has the JSON kind of the field's default: a boolean, a number or
// a text.
bool hasSettingKind(const SettingField &field, const Json &value);

// The value passes the field's checks as an import applies them: a boolean
// where the default is one, one of the options where there are options, and
// its text passes validateSetting.
bool isAcceptedSettingValue(const SettingField &field, const Json &value);

// The refusal of a structured key's value, checked on its own (rules that
// span several keys are the import's): lists of at most 1000 rows whose
// default fields are texts ("Lista inválida: <key>."), roles as texts that
// keep "Gestor", permissions as a map, and assets as a map of image records
// with a text name and Base64 data. None when acceptable or when the key is
// not structured.
std::optional<QString> structuredSettingProblem(const QString &key, const Json &value);

// Why an image record's Base64 data may not be stored.
enum class AssetImageProblem {
    notBase64,     // not canonical Base64
    badSize,       // fewer than 24 or more than 8,000,000 bytes
    notAnImage,    // neither PNG nor JPEG by content
    tooLarge,      // declares a side above 10 000 pixels, or none
};

// Checks the data of an image record: decoded strictly, PNG or JPEG by its
// content, declared dimensions within bounds. Nothing is decoded as a picture.
std::optional<AssetImageProblem> assetImageProblem(const QString &base64Data);
