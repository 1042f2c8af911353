#pragma once

#include "core/domain/json.h"
#include "features/auth/domain/workspace_role.h"

#include <QStringList>

// One role's routes as the server defines them, narrowing or widening the
// role's default set. The lists hold unique keys in first-seen order.
struct RoleScope
{
    WorkspaceRole role = WorkspaceRole::None;
    QStringList routes;
    // What the administration screen may grant to the role.
    QStringList grantable;
    bool custom = false;

    // {"role": text, "routes": [...], "grantable": [...], "custom": bool}. The
    // role text accepts the Portuguese names; a missing list is empty and an
    // element that is not text counts by its text form.
    static RoleScope fromJson(const Json &map);
};
