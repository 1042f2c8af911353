/*
 * Works out which membership a user acts in and which route keys come with it, reading through the
 * caller's transaction. resolveMembership() loads the user's memberships in one query, picks a row
 * in passes of falling preference and turns it into a Membership. Only an active pick goes on to
 * routesInForce(); any other is returned without its routes being filled in.
 */
#include "server/api/caller_resolver.h"

#include "core/domain/json.h"
#include "server/storage/transaction.h"

namespace server {

namespace {

Membership membershipOf(const SqlRow &row)
{
    Membership membership;
    membership.id = row.text(u"id"_qs);
    membership.organizationId = row.text(u"organization_id"_qs);
    membership.organizationName = row.text(u"organization_name"_qs);
    membership.name = row.text(u"name"_qs);
    membership.email = row.text(u"email"_qs);
    // NULL and empty text both count as having no phone.
    membership.hasPhone = !row.isNull(u"phone"_qs) && !row.text(u"phone"_qs).isEmpty();
    membership.phone = row.text(u"phone"_qs);
    // A role code we do not know gives the narrowest rights.
    membership.role = roleFromCode(row.text(u"role"_qs)).value_or(Role::Guarantor);
    membership.status = row.text(u"status"_qs);
    return membership;
}

} // namespace

QStringList routesInForce(Transaction &tx, const QString &organizationId, Role role)
{
    // Managers get an empty list before role_scopes is read, so a scope stored for that role has
    // no effect.
    if (role == Role::Manager)
        return {};
    const std::optional<SqlRow> stored = tx.one(
        u"SELECT routes FROM role_scopes WHERE organization_id = ? AND role = ?"_qs, {organizationId, roleCode(role)});
    if (stored) {
        // Parsing without exceptions turns malformed text into a value that is no array, which
        // leads to the default routes. A stored "[]" is an array, though, and means no routes at
        // all.
        const Json routes = Json::parse(stored->text(u"routes"_qs).toStdString(), nullptr, false);
        if (routes.is_array()) {
            QStringList keys;
            for (const Json &key : routes) {
                if (key.is_string())
                    keys << QString::fromStdString(key.get<std::string>());
            }
            return keys;
        }
    }
    return defaultRoutes(role);
}

std::optional<Membership> resolveMembership(Transaction &tx, const QString &userId, bool includeInactive)
{
    const std::vector<SqlRow> rows = tx.all(
        u"SELECT m.id, m.organization_id, o.name AS organization_name, m.name, m.email, m.phone, m.role, m.status, "
        "CASE WHEN c.organization_id IS NULL THEN 0 ELSE 1 END AS is_current "
        "FROM memberships m JOIN organizations o ON o.id = m.organization_id "
        "LEFT JOIN current_organizations c ON c.user_id = m.user_id AND c.organization_id = m.organization_id "
        "WHERE m.user_id = ? ORDER BY m.created_at, m.id"_qs,
        {userId});

    // Points into `rows`, which must stay alive and unchanged until membershipOf() has copied the
    // values out.
    const SqlRow *chosen = nullptr;
    for (const SqlRow &row : rows) {
        if (row.text(u"status"_qs) == u"active" && row.whole(u"is_current"_qs) == 1)
            chosen = &row;
    }
    // Rows come oldest first and `!chosen` stops later matches, so the oldest active membership
    // wins.
    for (const SqlRow &row : rows) {
        if (!chosen && row.text(u"status"_qs) == u"active")
            chosen = &row;
    }
    if (!chosen && includeInactive && !rows.empty()) {
        // A pending invitation says more than an old deactivation.
        for (const SqlRow &row : rows) {
            // Without a `!chosen` test the last match stays: of pending rows from March and May,
            // the one from May is taken.
            if (row.text(u"status"_qs) == u"pending")
                chosen = &row;
        }
        if (!chosen)
            chosen = &rows.back();
    }
    if (!chosen)
        return std::nullopt;
    Membership membership = membershipOf(*chosen);
    if (membership.status == u"active")
        membership.routes = routesInForce(tx, membership.organizationId, membership.role);
    return membership;
}

} // namespace server
