#pragma once

#include "core/domain/json_reading.h"

#include <QString>

// The text form of any value as the labels read it: null as the empty text,
// a text exactly as it is (blank and "null" included), anything else as the
// tolerant readers write it (12, 12.5, true).
inline QString textForm(const Json &value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return fromJsonText(value.get_ref<const std::string &>());
    return readValueText(value);
}
