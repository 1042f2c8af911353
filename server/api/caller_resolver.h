#pragma once

#include "server/api/caller.h"

#include <optional>

namespace server {

class Transaction;

// The membership a user's requests act in (the current organisation): the
// organisation last chosen with POST /organizations/select while the user is
// an active member there, else the oldest active membership. With
// `includeInactive` (GET /me only), a user without an active membership gets
// the newest pending or deactivated one, so the client can say why it has
// no access. Nothing when the user belongs nowhere.
std::optional<Membership> resolveMembership(Transaction &tx, const QString &userId, bool includeInactive);

// The route keys in force for `role` in the organisation: its stored custom
// scope when there is one, else its default set.
QStringList routesInForce(Transaction &tx, const QString &organizationId, Role role);

} // namespace server
