#pragma once

#include "core/domain/json.h"

#include <QString>
#include <optional>

// GET "/users": the organisation's members for any member. Managers read
// the whole record; everyone else the keys that name a person in lists
// (id, user_id, name, role, active, status), so contact details stay with
// the managers and cannot be found through the search either.
namespace server {

class ApiRoutes;
class Transaction;

void registerMemberListRoutes(ApiRoutes &routes);

// One member's whole record, as managers list it; nothing when the id is
// not a member of the organisation.
std::optional<Json> memberRecordForManagers(Transaction &tx, const QString &organizationId, const QString &membershipId);

} // namespace server
