#pragma once

#include "core/domain/json.h"

#include <QString>

// A credit type: one category of the product catalogue, named by its code in
// a product's "product_type".
struct CreditType
{
    QString code;
    QString name;
    bool active = true;

    // "active" is false only when it is the JSON false; "id", "description"
    // and "builtin" are not kept.
    static CreditType fromJson(const Json &object);

    friend bool operator==(const CreditType &, const CreditType &) = default;
};
