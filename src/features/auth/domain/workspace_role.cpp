/*
 * Translates between role texts and the role enum through one table, roleTable. Parsing walks the
 * accepted texts to find a role; the code, label and text functions go the other way through
 * entryOf(). A role without a row comes out as an empty text, or as "none" in workspaceRoleText().
 */
#include "features/auth/domain/workspace_role.h"

#include "core/domain/json_reading.h"

namespace {

struct RoleEntry
{
    WorkspaceRole role;
    const char *name;
    const char *label;
    std::initializer_list<const char *> acceptedTexts;
};

// Accepted texts must be in lower case, since the parser lower-cases its input before an exact
// comparison. None has no row, which is why entryOf() can return null.
const RoleEntry roleTable[] = {
    {WorkspaceRole::Manager, "manager", "Gestor", {"manager", "gestor", "gestor de crédito"}},
    {WorkspaceRole::Operator, "operator", "Operador", {"operator", "operador", "operador de crédito"}},
    {WorkspaceRole::Analyst, "analyst", "Avalista", {"analyst", "analista", "avalista", "avalista de crédito"}},
    {WorkspaceRole::Guarantor, "guarantor", "Fiador", {"guarantor", "fiador"}},
};

const RoleEntry *entryOf(WorkspaceRole role)
{
    for (const RoleEntry &entry : roleTable) {
        if (entry.role == role)
            return &entry;
    }
    return nullptr;
}

} // namespace

WorkspaceRole parseWorkspaceRole(const QString &text)
{
    // " Gestor de Crédito " becomes "gestor de crédito" and matches the manager row; an empty text
    // matches no row.
    const QString normalized = text.trimmed().toLower();
    for (const RoleEntry &entry : roleTable) {
        for (const char *accepted : entry.acceptedTexts) {
            if (normalized == QString::fromUtf8(accepted))
                return entry.role;
        }
    }
    return WorkspaceRole::None;
}

WorkspaceRole parseWorkspaceRole(const Json &value)
{
    return parseWorkspaceRole(readValueText(value, QStringLiteral("null")));
}

QString workspaceRoleCode(WorkspaceRole role)
{
    const RoleEntry *entry = entryOf(role);
    return entry ? QString::fromLatin1(entry->name) : QString();
}

QString normalizeWorkspaceRole(const Json &value)
{
    return workspaceRoleCode(parseWorkspaceRole(value));
}

QString workspaceRoleLabel(WorkspaceRole role)
{
    const RoleEntry *entry = entryOf(role);
    return entry ? QString::fromUtf8(entry->label) : QString();
}

QString workspaceRoleText(WorkspaceRole role)
{
    const RoleEntry *entry = entryOf(role);
    return QStringLiteral("WorkspaceRole.") + (entry ? QString::fromLatin1(entry->name) : QStringLiteral("none"));
}
