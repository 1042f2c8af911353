/*
 * Binds the request endpoints to the functions that do the work, passing each one the transaction
 * and the caller or its organisation. Writes on an existing request share one signature and go
 * through onRequest, while the list, the creation and the terms have their own lambdas because
 * they take no id or no body.
 */
#include "server/resources/requests/request_routes.h"

#include "server/api/api_routes.h"
#include "server/api/path_ids.h"
#include "server/resources/requests/financial_analysis.h"
#include "server/resources/requests/request_creation.h"
#include "server/resources/requests/request_records.h"
#include "server/resources/requests/request_stage_changes.h"
#include "server/resources/requests/request_terms.h"

namespace server {

namespace {

using RequestWrite = Json (*)(Transaction &, const Caller &, const QString &, const Json &);

// Adapts a write to a handler: it takes the id from the path and the parsed body, and answers with
// the JSON the write returns. The pointer is captured by value, since the handler is called after
// this function has returned.
ApiHandler onRequest(RequestWrite write)
{
    return [write](const Request &request, const Caller &caller, Transaction &tx) {
        const QString id = pathId(request);
        return Answer::ok(write(tx, caller, id, request.json()));
    };
}

} // namespace

void registerRequestRoutes(ApiRoutes &routes)
{
    routes.get("/requests", [](const Request &request, const Caller &caller, Transaction &tx) {
        // The list arrives as finished JSON text, so it is not serialised again.
        return Answer::jsonText(200, listRequestsText(tx, caller.organizationId(), parseListQuery(request)));
    });
    routes.add(Method::Post, "/requests", [](const Request &request, const Caller &caller, Transaction &tx) {
        return Answer::created(createRequest(tx, caller, request.json()));
    });
    routes.add(Method::Patch, "/requests/{id}/stage", onRequest(changeStage));
    routes.add(Method::Post, "/requests/{id}/archive", onRequest(archiveRequest));
    routes.add(Method::Post, "/requests/{id}/financial-analysis", onRequest(saveFinancialAnalysis));
    routes.add(Method::Post, "/requests/{id}/authorization", onRequest(authorizeRequest));
    routes.get("/requests/{id}/terms", [](const Request &request, const Caller &caller, Transaction &tx) {
        const QString id = pathId(request);
        return Answer::ok(requestTerms(tx, caller, id));
    });
}

} // namespace server
