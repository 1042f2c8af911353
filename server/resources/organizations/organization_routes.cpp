/*
 * Binds the organisation and profile endpoints to their handlers. Handlers that need the
 * ApiContext are wrapped in lambdas that capture it, while those with a plain signature are passed
 * directly. The two public handlers receive no Caller, so they have to work from the request
 * alone.
 */
#include "server/resources/organizations/organization_routes.h"

#include "server/api/api_routes.h"
#include "server/resources/organizations/member_writes.h"
#include "server/resources/organizations/membership_handlers.h"
#include "server/resources/organizations/onboarding_handlers.h"
#include "server/resources/organizations/profile_handlers.h"

namespace server {

void registerOrganizationRoutes(ApiRoutes &routes)
{
    // The lambdas below keep a reference to this object after the function returns, so the context
    // must outlive the registered routes.
    ApiContext &context = routes.context();
    routes.addPublic(Method::Post, "/organizations/register", [&context](const Request &request, Transaction &tx) {
        return registerOrganization(request, context, tx);
    });
    routes.addPublic(Method::Post, "/organizations/members/activate",
                     [&context](const Request &request, Transaction &tx) {
                         return activateMembership(request, context, tx);
                     });
    routes.add(Method::Post, "/organizations/members/invite",
               [&context](const Request &request, const Caller &caller, Transaction &tx) {
                   return inviteMember(request, caller, context, tx);
               });
    // readProfile still tests for a membership itself, so this access level is not its only gate.
    routes.get("/me", readProfile, {.access = Access::Authenticated});
    routes.add(Method::Patch, "/me", [&context](const Request &request, const Caller &caller, Transaction &tx) {
        return updateProfile(request, caller, context, tx);
    });
    routes.get("/organizations/mine", listMyOrganizations, {.access = Access::Authenticated});
    routes.add(Method::Post, "/organizations/select", selectOrganization, {.access = Access::Authenticated});
    registerMemberWriteRoutes(routes);
}

} // namespace server
