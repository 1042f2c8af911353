/*
 * Falls back to the key, so callers get a text for unknown keys.
 */
#include "features/settings/presentation/transfer/settings_key_label.h"

#include "features/settings/domain/settings_schema.h"

QString settingKeyLabel(const QString &key)
{
    const SettingField *field = findSettingField(key);
    return field ? field->label : key;
}
