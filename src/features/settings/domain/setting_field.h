#pragma once

#include "core/domain/json.h"

#include <QString>
#include <QStringList>
#include <optional>

// One scalar key of the settings map: how it is labelled, its default (whose
// kind is the kind of the key's value), the choices it offers and the bounds
// and flags its value is judged by.
struct SettingField
{
    QString key;
    QString label;
    Json defaultValue;                // text, integer, real or boolean
    QStringList options;              // empty: free input
    QString hint;                     // "" when none
    std::optional<double> min;
    std::optional<double> max;
    bool required = false;
    bool money = false;               // an amount in meticais
    bool date = false;                // a day picked in a calendar, kept as text

    bool isBoolean() const { return defaultValue.is_boolean(); }
    bool isNumber() const { return defaultValue.is_number(); }
    // Values must be whole, unless the field holds money.
    bool isIntegerKey() const { return defaultValue.is_number_integer(); }
    bool isText() const { return defaultValue.is_string(); }
};
