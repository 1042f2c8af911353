#pragma once

#include "server/api/collection.h"

#include <memory>

namespace server {

class ApiRoutes;

// Legal-entity clients: GET, POST "/businesses", PATCH and DELETE
// "/businesses/{id}" (soft delete), written by managers, operators and the
// holders of the "businesses" route.
std::shared_ptr<const WritableCollection> businessesCollection();
void registerBusinessRoutes(ApiRoutes &routes);

// A yes/no answer typed as text ("sim", "não", "nao", "yes", "no", "true",
// "false", any case): the boolean, nothing for a blank, an error for
// anything else.
enum class YesNo { Yes, No, Blank, Invalid };
YesNo readYesNo(const QString &text);

} // namespace server
