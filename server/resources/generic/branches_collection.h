#pragma once

#include "core/domain/json.h"

#include <QString>

#include <vector>

namespace server {

class ApiRoutes;

// The branch rows of a stored "branches" setting as flat records (`id` =
// the branch code, which is unique per institution); the default branch when
// nothing was stored, as the settings screen shows it.
std::vector<Json> branchRecords(const Json &storedBranches, const QString &updatedAt);

// GET /branches.
void registerBranchRoutes(ApiRoutes &routes);

} // namespace server
