#pragma once

#include "core/domain/json.h"

#include <QString>

// Credit types, the categories of products: the built-in "individual"
// ("Pessoal") that every organisation has, then the organisation's own.
// GET "/credit-types" (any member) and POST "/credit-types" (managers and
// the holders of the "products" route).
namespace server {

class ApiRoutes;
class Transaction;

inline constexpr const char16_t *kBuiltinCreditTypeCode = u"individual";

// Whether `code` names the built-in type or one of the organisation's own
// (active or not).
bool creditTypeExists(Transaction &tx, const QString &organizationId, const QString &code);

// {"data": [built-in, own types oldest first], "total"}.
Json listCreditTypes(Transaction &tx, const QString &organizationId);

// Checks and stores a type of the organisation from a POST body; answers
// the created type. Audited as "product.update" by the given actor.
Json createCreditType(Transaction &tx, const QString &organizationId, const QString &actorId,
                      const QString &actorName, const Json &body);

void registerCreditTypeRoutes(ApiRoutes &routes);

} // namespace server
