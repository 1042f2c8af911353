/*
 * Reads a role's scope from JSON leniently: a value of the wrong shape becomes an empty list or
 * false, not an error.
 */
#include "features/workspace/domain/role_scope.h"

#include "core/domain/json_reading.h"

namespace {

QStringList uniqueKeys(const Json &list)
{
    QStringList keys;
    if (!list.is_array())
        return keys;
    for (const Json &element : list) {
        // Text is taken without its JSON quotes; anything else is serialised, so the number 7
        // becomes the key "7".
        const QString key = element.is_string() ? fromJsonText(element.get<std::string>())
                                                : fromJsonText(element.dump());
        if (!keys.contains(key))
            keys << key;
    }
    return keys;
}

} // namespace

RoleScope RoleScope::fromJson(const Json &map)
{
    RoleScope scope;
    scope.role = parseWorkspaceRole(fieldOf(map, "role"));
    scope.routes = uniqueKeys(fieldOf(map, "routes"));
    scope.grantable = uniqueKeys(fieldOf(map, "grantable"));
    const Json &custom = fieldOf(map, "custom");
    // The type is tested first because get<bool>() throws on other types; the text "true"
    // therefore reads as false.
    scope.custom = custom.is_boolean() && custom.get<bool>();
    return scope;
}
