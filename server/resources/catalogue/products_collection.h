#pragma once

#include "core/domain/json.h"
#include "server/api/collection.h"

#include <QString>

// Credit products: GET "/products" (any member, every status), POST
// "/products" and PATCH "/products/{id}" (managers and the holders of the
// "products" route). A product's code is its human code, chosen by the
// institution and unique within it.
namespace server {

class ApiRoutes;
class Transaction;

const CollectionSpec &productsSpec();
Json productJson(const SqlRow &row);

// Checks a POST body and stores the product; answers its record. Audited
// as "product.create" by the given actor (the demo catalogue uses it too).
Json createProduct(Transaction &tx, const QString &organizationId, const QString &actorId, const QString &actorName,
                   const Json &body);

void registerProductRoutes(ApiRoutes &routes);

} // namespace server
