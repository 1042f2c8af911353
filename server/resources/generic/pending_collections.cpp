/*
 * Registers lists that read no storage and answer a fixed empty page; two of them require a
 * manager first, the other five add no role check.
 */
#include "server/resources/generic/pending_collections.h"

#include "server/api/api_routes.h"

namespace server {

namespace {

Answer emptyPage()
{
    Json answer = Json::object();
    answer["data"] = Json::array();
    answer["total"] = 0;
    return Answer::ok(answer);
}

} // namespace

void registerPendingCollectionRoutes(ApiRoutes &routes)
{
    for (const char *path : {"/field-visits", "/reconciliations", "/account-transfers", "/retention-policies",
                             "/aml-alerts"}) {
        routes.get(path, [](const Request &, const Caller &, Transaction &) { return emptyPage(); });
    }
    // The administration's lists are the managers' alone.
    for (const char *path : {"/sync-operations", "/backup-archives"}) {
        routes.get(path, [](const Request &, const Caller &caller, Transaction &) {
            // Checked although the page is empty, so that other roles are refused instead of being
            // shown an empty list.
            caller.requireRole({Role::Manager});
            return emptyPage();
        });
    }
}

} // namespace server
