#pragma once

#include "core/domain/json.h"

#include <QString>
#include <array>

// The four roles that shape what a signed-in user sees and may do, and None
// for a profile whose role text names none of them.
enum class WorkspaceRole { Manager, Operator, Analyst, Guarantor, None };

// In declaration order.
inline constexpr std::array<WorkspaceRole, 5> allWorkspaceRoles{
    WorkspaceRole::Manager, WorkspaceRole::Operator, WorkspaceRole::Analyst,
    WorkspaceRole::Guarantor, WorkspaceRole::None};

// The role a profile's role text names: its text form (a missing value reads
// "null"), trimmed and lower-cased, looked up among the English codes and the
// Portuguese names ("Gestor de crédito" is the manager).
WorkspaceRole parseWorkspaceRole(const Json &value);
WorkspaceRole parseWorkspaceRole(const QString &text);

// The code that views and the server speak: "manager", "operator", "analyst",
// "guarantor", or "" for None.
QString workspaceRoleCode(WorkspaceRole role);
QString normalizeWorkspaceRole(const Json &value);

// "Gestor", "Operador", "Avalista", "Fiador", "" for None.
QString workspaceRoleLabel(WorkspaceRole role);

// "WorkspaceRole." followed by the member's name, as in "WorkspaceRole.none".
QString workspaceRoleText(WorkspaceRole role);
