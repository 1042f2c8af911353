/*
 * Reads a credit type from its JSON record; a non-boolean "active" counts as active.
 */
#include "features/credit/domain/credit_type.h"

#include "core/domain/json_reading.h"

CreditType CreditType::fromJson(const Json &object)
{
    const Json &active = fieldOf(object, "active");
    return {readText(object, "code"), readText(object, "name"), !(active.is_boolean() && !active.get<bool>())};
}
