#pragma once

#include "core/domain/json.h"

#include <QString>
#include <optional>

// Amounts that the settings map keeps in meticais (money fields, workflow
// limits), as amount inputs show and return them.

// A stored amount in the form 1.234,50 (no unit): the value's text read as a
// plain number (dot as decimal point), taken to the nearest cent. A value
// that reads as no number shows its text as it is; none shows as empty.
QString settingMoneyText(const Json &value);

// The number of a typed amount ("1.234,50" or "1234.5"): an integer when
// whole, so 50.000,00 is stored as 50000 and not 50000.0; else the fraction;
// none when the text holds no amount.
std::optional<Json> settingMoneyValue(const QString &text);
