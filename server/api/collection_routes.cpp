/*
 * Turns one declared collection into HTTP routes, adding only the operations that `which` selects.
 * The handlers take the id, query or body from the request and pass them to the functions of the
 * collection machinery, which do the checks and the SQL. Create alone works in two steps; the
 * others run wholly inside a transaction.
 */
#include "server/api/collection_routes.h"

#include "server/api/path_ids.h"
#include "server/http/http_error.h"

namespace server {

void registerCollectionRoutes(ApiRoutes &routes, const std::string &path,
                              std::shared_ptr<const WritableCollection> collection, CollectionRoutes which)
{
    if (which.list) {
        // Each handler captures the shared pointer by value, so the declaration lives as long as
        // the routes that use it.
        routes.get(path, [collection](const Request &request, const Caller &caller, Transaction &tx) {
            return Answer::jsonText(200, listRecordsText(tx, collection->spec, caller.organizationId(),
                                                           parseListQuery(request)));
        });
    }
    if (which.readOne) {
        routes.get(path + "/{id}", [collection](const Request &request, const Caller &caller, Transaction &tx) {
            const QString id = pathId(request);
            const std::optional<SqlRow> row = findRecord(tx, collection->spec, caller.organizationId(), id);
            // A record of another organisation gets the same answer as one that does not exist.
            if (!row)
                throw NotFound();
            return Answer::ok(collection->spec.toJson(*row));
        });
    }
    if (which.create) {
        routes.addPrepared(Method::Post, path, [collection](const Request &request, const Caller &caller) {
            // The returned work captures neither request nor caller, so all it needs must be in
            // `prepared`. The pointer also lets insertPrepared() modify the object from a lambda
            // whose own captures are const.
            auto prepared = std::make_shared<PreparedCreate>(prepareCreate(caller, *collection, request.json()));
            return PreparedWork([collection, prepared](Transaction &tx) {
                return Answer::jsonText(201, insertPrepared(tx, *collection, *prepared));
            });
        });
    }
    if (which.update) {
        // `update` is both the switch and the HTTP method to register; left empty, it adds no
        // update route.
        routes.add(*which.update, path + "/{id}",
                   [collection](const Request &request, const Caller &caller, Transaction &tx) {
                       const QString id = pathId(request);
                       return Answer::ok(updateRecord(tx, caller, *collection, id, request.json()));
                   });
    }
    if (which.remove) {
        routes.add(Method::Delete, path + "/{id}",
                   [collection](const Request &request, const Caller &caller, Transaction &tx) {
                       const QString id = pathId(request);
                       deleteRecord(tx, caller, *collection, id);
                       return Answer::ok(Json::object());
                   });
    }
}

} // namespace server
