/*
 * Binds the client endpoints to the functions that do the work. Each handler gets the request, the
 * caller and an open transaction, takes the organisation from the caller and not from the request,
 * and wraps the result as a 200 or, for a new client, a 201 answer. The handlers that write pass
 * the whole caller on, since the role check and the audit entry happen further down. The two
 * handlers that read a single client turn a missing one into a 404 themselves.
 */
#include "server/resources/clients/client_routes.h"

#include "server/api/api_routes.h"
#include "server/api/organization_today.h"
#include "server/api/path_ids.h"
#include "server/http/http_error.h"
#include "server/resources/clients/client_import.h"
#include "server/resources/clients/client_overview.h"
#include "server/resources/clients/client_records.h"
#include "server/resources/clients/client_references.h"
#include "server/resources/clients/client_risk.h"
#include "server/resources/clients/client_writes.h"
#include "server/resources/clients/risk_scores.h"

namespace server {

namespace {

// 5 × 1024 × 1024 = 5,242,880 bytes.
constexpr std::size_t kImportBodyBytes = 5 * 1024 * 1024;

} // namespace

void registerClientRoutes(ApiRoutes &routes)
{
    routes.get("/risk-scores", [](const Request &request, const Caller &caller, Transaction &tx) {
        return Answer::ok(listRiskScores(tx, caller.organizationId(), parseListQuery(request),
                                         organizationToday(tx, caller.organizationId())));
    });
    routes.get("/clients", [](const Request &request, const Caller &caller, Transaction &tx) {
        return Answer::ok(listClients(tx, caller.organizationId(), request));
    });
    routes.add(Method::Post, "/clients", [](const Request &request, const Caller &caller, Transaction &tx) {
        return Answer::created(createClient(tx, caller, request.json()));
    });
    // An import carries many clients in one JSON body, so this route sets a body limit of its own.
    routes.add(Method::Post, "/clients/import",
               [](const Request &request, const Caller &caller, Transaction &tx) {
                   return Answer::ok(importClients(tx, caller, request.json()));
               },
               ApiRouteOptions{.maxBodyBytes = kImportBodyBytes});
    routes.add(Method::Put, "/clients/{id}", [](const Request &request, const Caller &caller, Transaction &tx) {
        const QString id = pathId(request);
        return Answer::ok(updateClient(tx, caller, id, request.json()));
    });
    routes.add(Method::Post, "/clients/{id}/kyc", [](const Request &request, const Caller &caller, Transaction &tx) {
        const QString id = pathId(request);
        return Answer::ok(reviewClientIdentity(tx, caller, id, request.json()));
    });
    routes.get("/clients/{id}/360", [](const Request &request, const Caller &caller, Transaction &tx) {
        const QString id = pathId(request);
        // An empty optional means no such client for this organisation; it must be tested before
        // the dereference below.
        std::optional<Json> overview = clientOverview(tx, caller.organizationId(), id);
        if (!overview)
            throw NotFound();
        return Answer::ok(*overview);
    });
    routes.get("/clients/{id}/risk", [](const Request &request, const Caller &caller, Transaction &tx) {
        const QString id = pathId(request);
        // The row serves only as an existence check, so that an unknown id answers 404 before a
        // risk is computed for it.
        if (!findClientRow(tx, caller.organizationId(), id))
            throw NotFound();
        const QDate today = organizationToday(tx, caller.organizationId());
        return Answer::ok(clientRisk(tx, caller.organizationId(), id, today).toJson());
    });
    registerReferenceRoutes(routes);
}

} // namespace server
