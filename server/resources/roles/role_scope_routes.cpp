/*
 * Answers the role list and the reading, storing and removing of the menu scope that an
 * organisation gives a non-manager role. A change takes its role from the path, checks the body
 * and the caller, writes the row, then records an audit entry and notes that sessions changed.
 * Listing, saving and resetting share one entry builder, which reads through the same transaction,
 * so the answer to a change is read back after the write.
 */
#include "server/resources/roles/role_scope_routes.h"

#include "server/api/api_routes.h"
#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/api/caller_resolver.h"
#include "server/api/list_query.h"
#include "server/api/memory_list.h"
#include "server/http/http_error.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

#include <array>

namespace server {

namespace {

// Also the order of the entries in the list answer. Manager is left out here just as scopedRole
// refuses it in a path, so the two must change together.
constexpr std::array<Role, 3> kScopedRoles{Role::Operator, Role::Analyst, Role::Guarantor};

Json textList(const QStringList &keys)
{
    Json list = Json::array();
    for (const QString &key : keys)
        list.push_back(key.toStdString());
    return list;
}

// The row's presence alone counts, not its content: a stored list equal to the defaults is still
// reported as custom.
bool hasStoredScope(Transaction &tx, const QString &organizationId, Role role)
{
    return tx.one(u"SELECT role FROM role_scopes WHERE organization_id = ? AND role = ?"_qs,
                  {organizationId, roleCode(role)})
        .has_value();
}

Json scopeEntry(Transaction &tx, const QString &organizationId, Role role)
{
    Json entry = Json::object();
    entry["role"] = roleCode(role).toStdString();
    // The routes in force are what the role holds now, stored or default; "grantable" is the same
    // for every role, so it may lack a default key that readScopeRoutes would still accept.
    entry["routes"] = textList(routesInForce(tx, organizationId, role));
    entry["grantable"] = textList(grantableRoutes());
    entry["custom"] = hasStoredScope(tx, organizationId, role);
    return entry;
}

// The role of the path: only the three roles whose menus a scope sets.
Role scopedRole(const Request &request)
{
    const std::optional<Role> role = roleFromCode(QString::fromStdString(request.capture("role")));
    // An unknown code and the manager's get the same refusal. The empty case is tested first, so
    // the optional is never read without a value.
    if (!role || *role == Role::Manager)
        throw Unprocessable("Este perfil não tem escopo configurável.");
    return *role;
}

// The keys to store: those sent, each once, in the order sent, each a key
// the role may hold; then the role's always-kept keys it lacks.
QStringList readScopeRoutes(const Json &body, Role role)
{
    BodyReader reader(body);
    if (!body.contains("routes") || !body["routes"].is_array())
        throw Unprocessable("Indique a lista de menus do perfil.");
    const QStringList &defaults = defaultRoutes(role);
    QStringList routes;
    // One bad key refuses the whole list. An empty array is accepted and leaves only the kept keys
    // added below.
    for (const Json &key : body["routes"]) {
        if (!key.is_string())
            throw Unprocessable("Indique cada menu pelo seu nome.");
        const QString text = QString::fromStdString(key.get<std::string>());
        // A role's own defaults pass even when they are not grantable, so a default set can be
        // sent back unchanged. The quoted key is cut to 80 characters to bound the message.
        if (!grantableRoutes().contains(text) && !defaults.contains(text))
            throw Unprocessable(QString(u"Menu não permitido para este perfil: "_qs + text.left(80) + u'.').toStdString());
        if (!routes.contains(text))
            routes << text;
    }
    // Leaving a kept key out of the body cannot take it from a role that has it by default. It is
    // appended at the end, so the order sent stays as it was.
    for (const QString &kept : alwaysKeptRoutes()) {
        if (defaults.contains(kept) && !routes.contains(kept))
            routes << kept;
    }
    return routes;
}

// Null routes mean the scope was removed: they choose the summary text and are recorded as null in
// the details.
void auditScopeChange(Transaction &tx, const Caller &caller, Role role, const Json &routes)
{
    Json details = Json::object();
    details["role"] = roleCode(role).toStdString();
    details["routes"] = routes;
    writeAudit(tx, caller, u"role.permissions.changed"_qs, roleCode(role), QString(), details,
               routes.is_null() ? u"Escopo padrão reposto"_qs : u"Escopo do perfil alterado"_qs);
}

Answer listScopes(const Request &, const Caller &caller, Transaction &tx)
{
    Json data = Json::array();
    for (const Role role : kScopedRoles) {
        // A manager gets three entries, an analyst only the analyst's. The others are skipped
        // without an error, and the total counts what is left.
        if (caller.role() == Role::Manager || caller.role() == role)
            data.push_back(scopeEntry(tx, caller.organizationId(), role));
    }
    Json answer = Json::object();
    // Taken before the move below: a moved-from Json is null, and its size would be 0.
    answer["total"] = data.size();
    answer["data"] = std::move(data);
    return Answer::ok(answer);
}

Answer saveScope(const Request &request, const Caller &caller, Transaction &tx)
{
    const Role role = scopedRole(request);
    const QStringList routes = readScopeRoutes(request.json(), role);
    caller.requireRole({Role::Manager});
    const QString stored = QString::fromStdString(textList(routes).dump());
    // One row per organisation and role: a second save replaces the routes, the author and the
    // time. The conflict clause needs a unique key on that pair.
    tx.exec(u"INSERT INTO role_scopes (organization_id, role, routes, updated_by, updated_at) VALUES (?, ?, ?, ?, ?) "
            "ON CONFLICT (organization_id, role) DO UPDATE SET routes = excluded.routes, "
            "updated_by = excluded.updated_by, updated_at = excluded.updated_at"_qs,
            {caller.organizationId(), roleCode(role), stored, caller.userId(), utcText(serverNowUtc())});
    auditScopeChange(tx, caller, role, textList(routes));
    request.noteSessionsChanged();   // the routes in force of that role's members
    return Answer::ok(scopeEntry(tx, caller.organizationId(), role));
}

Answer resetScope(const Request &request, const Caller &caller, Transaction &tx)
{
    const Role role = scopedRole(request);
    BodyReader(request.json()).check();
    caller.requireRole({Role::Manager});
    // The deleted row count decides whether anything happened. A reset with no stored scope writes
    // no audit entry and notes no session change, yet still answers with the role's entry.
    if (tx.exec(u"DELETE FROM role_scopes WHERE organization_id = ? AND role = ?"_qs,
                {caller.organizationId(), roleCode(role)})
        > 0) {
        auditScopeChange(tx, caller, role, Json());
        request.noteSessionsChanged();
    }
    return Answer::ok(scopeEntry(tx, caller.organizationId(), role));
}

QString roleName(Role role)
{
    switch (role) {
    case Role::Manager: return u"Gestor"_qs;
    case Role::Operator: return u"Operador"_qs;
    case Role::Analyst: return u"Avalista"_qs;
    case Role::Guarantor: return u"Fiador"_qs;
    }
    // Reached only by a value outside the four cases. The switch has no default, so a compiler can
    // warn when a new role lacks a name.
    return {};
}

Answer listRoles(const Request &request, const Caller &caller, Transaction &tx)
{
    std::vector<Json> records;
    for (const Role role : {Role::Manager, Role::Operator, Role::Analyst, Role::Guarantor}) {
        Json record = Json::object();
        record["id"] = roleCode(role).toStdString();
        record["code"] = roleCode(role).toStdString();
        record["name"] = roleName(role).toStdString();
        // The size of the built-in set, not of the routes in force: storing a scope changes
        // "custom" but leaves this number alone.
        record["default_routes"] = role == Role::Manager ? managerRoutes().size() : defaultRoutes(role).size();
        record["custom"] = role != Role::Manager && hasStoredScope(tx, caller.organizationId(), role);
        records.push_back(std::move(record));
    }
    // Built on the first call and reused. The records are made anew each time, since "custom"
    // depends on the caller's organisation.
    static const MemoryListSpec spec{{u"code"_qs, u"name"_qs}, {{u"name"_qs, u"name"_qs}}, QString()};
    return Answer::ok(listInMemory(std::move(records), spec, parseListQuery(request)));
}

} // namespace

void registerRoleScopeRoutes(ApiRoutes &routes)
{
    // No role is named at registration: the PUT and DELETE handlers call requireRole themselves,
    // and listScopes narrows its entries by the caller's role.
    routes.get("/role-scopes", listScopes);
    routes.add(Method::Put, "/role-scopes/{role}", saveScope);
    routes.add(Method::Delete, "/role-scopes/{role}", resetScope);
    routes.get("/roles", listRoles);
}

} // namespace server
