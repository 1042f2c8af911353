#pragma once

#include "server/api/api_context.h"
#include "server/api/caller.h"
#include "server/http/answer.h"
#include "server/http/request.h"

// Membership routes: inviting a member, the caller's organisations and the
// choice of the current one.
namespace server {

class Transaction;

Answer inviteMember(const Request &request, const Caller &caller, ApiContext &context, Transaction &tx);
Answer listMyOrganizations(const Request &request, const Caller &caller, Transaction &tx);
Answer selectOrganization(const Request &request, const Caller &caller, Transaction &tx);

// "https://wa.me/<digits>?text=<message>" for a phone stored as "+258…".
QString whatsappInvitationUrl(const QString &phone, const QString &inviteeName, const QString &organizationName,
                              const QString &invitationUrl);

} // namespace server
