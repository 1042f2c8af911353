#pragma once

#include "server/api/api_routes.h"
#include "server/api/collection.h"

#include <memory>
#include <optional>
#include <string>

// The routes of a collection, from its declaration:
//
//     registerCollectionRoutes(routes, "/businesses", businesses(),
//                              {.list = true, .create = true, .update = Method::Patch, .remove = true});
//
// gives GET "/businesses" (any member), POST "/businesses", PATCH
// "/businesses/{id}" and DELETE "/businesses/{id}" (the collection's write
// rights). A route the contract does not name is simply not asked for.
namespace server {

struct CollectionRoutes
{
    bool list = true;
    bool readOne = false;
    bool create = false;
    std::optional<Method> update;   // PATCH or PUT
    bool remove = false;
};

void registerCollectionRoutes(ApiRoutes &routes, const std::string &path,
                              std::shared_ptr<const WritableCollection> collection, CollectionRoutes which);

} // namespace server
