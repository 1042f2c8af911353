#pragma once

#include "core/domain/json.h"

#include <QString>
#include <optional>

// The money texts of amounts kept in the settings map in meticais (not cents).

// A stored amount as typed in an amount input: a plain number n becomes the
// amount of n × 100 rounded to whole cents, 1.234,56 (no unit); any other
// value keeps its text form, so a non-number is shown as it was stored.
QString recordLimitText(const Json &value);

// The number of a typed amount: whole amounts as an integer, others as a
// real; none when the text is no amount.
std::optional<Json> recordLimitValue(const QString &text);
