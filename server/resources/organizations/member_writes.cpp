/*
 * Changes and removes the members of the caller's organisation. Both handlers read the request,
 * require a manager, lock the organisation's members, load the target row within that organisation
 * and only then judge the rules and write. The lock has to come before the reads, because the
 * rules depend on roles and statuses that another write could change. Row changes and the audit
 * entry share the transaction passed in, and the server is told that sessions may have changed.
 */
#include "server/resources/organizations/member_writes.h"

#include "server/api/api_routes.h"
#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/api/path_ids.h"
#include "server/auth/auth_store.h"
#include "server/http/http_error.h"
#include "server/resources/organizations/members_list.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

namespace server {

namespace {

// What a PUT asks for. An empty optional means "leave as it is", which keeps an absent "active"
// distinct from active = false.
struct MemberChange
{
    QString membershipId;
    std::optional<QString> name;
    std::optional<Role> role;
    std::optional<bool> active;
};

MemberChange readMemberChange(const Json &body)
{
    BodyReader reader(body);
    MemberChange change;
    change.membershipId = reader.uuid("userId", true).value_or(QString());
    if (reader.has("name") && !reader.isNull("name"))
        change.name = reader.requiredText("name", 2, 160, u"Indique o nome (2 a 160 caracteres)."_qs);
    const QString roleRefusal = u"Escolha o perfil: gestor, operador, avalista ou fiador."_qs;
    // An empty role text counts as not sent, while a code that roleFromCode does not know is
    // refused.
    if (const std::optional<QString> code = reader.text("role", roleRefusal); code && !code->isEmpty()) {
        change.role = roleFromCode(*code);
        if (!change.role)
            reader.refuse(roleRefusal);
    }
    change.active = reader.flag("active", u"Indique se o acesso fica activo ou desactivado."_qs);
    reader.check();
    return change;
}

// Members of one organisation are changed one write at a time (PostgreSQL
// takes the organisation's row; SQLite has a single writer), so two managers
// demoting each other at once cannot both see the other still in place.
void lockMembers(Transaction &tx, const QString &organizationId)
{
    if (tx.isPostgres())
        tx.one(u"SELECT id FROM organizations WHERE id = ? FOR UPDATE"_qs, {organizationId});
}

// The organisation is part of the search, so another organisation's member looks the same as an
// unknown id. The id is lowered because a client may send the UUID in capitals.
std::optional<SqlRow> memberRow(Transaction &tx, const QString &organizationId, const QString &membershipId)
{
    return tx.one(u"SELECT id, user_id, name, role, status FROM memberships WHERE id = ? AND organization_id = ?"_qs,
                  {membershipId.toLower(), organizationId});
}

// Both parts count: a manager who is pending or inactive cannot stand in as the one the
// organisation must keep.
bool isActiveManager(const QString &role, const QString &status)
{
    return role == u"manager" && status == u"active";
}

// Looks for a manager other than the one being changed. Call it after lockMembers, otherwise the
// one it finds may be demoted before this write commits.
void requireAnotherActiveManager(Transaction &tx, const QString &organizationId, const QString &membershipId)
{
    if (!tx.one(u"SELECT id FROM memberships WHERE organization_id = ? AND id <> ? AND role = 'manager' "
                "AND status = 'active'"_qs,
                {organizationId, membershipId}))
        throw Unprocessable("A organização tem de manter pelo menos um gestor activo.");
}

Answer updateMember(const Request &request, const Caller &caller, Transaction &tx)
{
    const MemberChange change = readMemberChange(request.json());
    caller.requireRole({Role::Manager});
    const QString organizationId = caller.organizationId();
    lockMembers(tx, organizationId);
    const std::optional<SqlRow> member = memberRow(tx, organizationId, change.membershipId);
    if (!member)
        throw NotFound("O utilizador não existe.");
    const QString id = member->text(u"id"_qs);
    const QString currentRole = member->text(u"role"_qs);
    const QString currentStatus = member->text(u"status"_qs);

    QString status = currentStatus;
    // Tests whether the field was sent, not its value, so active = false enters here too. For a
    // pending member false changes nothing and true is refused.
    if (change.active) {
        if (currentStatus == u"pending") {
            // Access comes from accepting the invitation, never from here.
            if (*change.active)
                throw Unprocessable("O utilizador ainda não aceitou o convite.");
        } else {
            status = *change.active ? u"active"_qs : u"inactive"_qs;
        }
    }
    const QString role = change.role ? roleCode(*change.role) : currentRole;
    // Runs when the change takes away an active manager. Manager/active to operator/active needs
    // another manager; manager/inactive to operator does not, since that member was not counted
    // before.
    if (isActiveManager(currentRole, currentStatus) && !isActiveManager(role, status))
        requireAnotherActiveManager(tx, organizationId, id);

    const QString name = change.name.value_or(member->text(u"name"_qs));
    // The three fields are written together, with the current value standing in for one that was
    // not sent. The version rises even when the values are the same.
    tx.exec(u"UPDATE memberships SET name = ?, role = ?, status = ?, updated_at = ?, version = version + 1 "
            "WHERE id = ?"_qs,
            {name, role, status, utcText(serverNowUtc()), id});
    request.noteSessionsChanged();   // role and access of that member's sessions

    Json details = Json::object();
    details["name"] = name.toStdString();
    details["role"] = role.toStdString();
    details["status"] = status.toStdString();
    // The previous role and status enter the audit details just when they differ, so their
    // presence marks a real change.
    if (role != currentRole)
        details["previous_role"] = currentRole.toStdString();
    if (status != currentStatus)
        details["previous_status"] = currentStatus.toStdString();
    writeAudit(tx, caller, u"user.update"_qs, id, QString(), details, u"Utilizador actualizado: "_qs + name);

    // Read back through the same transaction, so the answer shows the row as just updated, in the
    // shape of the managers' list.
    return Answer::ok(memberRecordForManagers(tx, organizationId, id).value_or(Json::object()));
}

// Refuses first, then deletes the rows that point at the membership, the membership itself, and
// finally the account if nothing else holds it. The row loaded at the start still supplies the
// role, status and name for the audit entry after the delete.
Answer removeMember(const Request &request, const Caller &caller, const auth::AuthStore &auth, Transaction &tx)
{
    const QString membershipId = pathId(request);
    BodyReader(request.json()).check();
    caller.requireRole({Role::Manager});
    const QString organizationId = caller.organizationId();
    lockMembers(tx, organizationId);
    const std::optional<SqlRow> member = memberRow(tx, organizationId, membershipId);
    if (!member)
        throw NotFound("O utilizador não existe.");
    // Tested before the role, so managers who name their own id get this message and not the
    // general one about managers.
    if (member->text(u"id"_qs) == caller.membership().id)
        throw Unprocessable("Não pode remover a sua própria conta.");
    if (member->text(u"role"_qs) == u"manager")
        throw Unprocessable("Não é possível remover gestores.");

    const QString userId = member->text(u"user_id"_qs);
    tx.exec(u"DELETE FROM notifications WHERE recipient_membership_id = ?"_qs, {membershipId});
    tx.exec(u"DELETE FROM current_organizations WHERE user_id = ? AND organization_id = ?"_qs, {userId, organizationId});
    tx.exec(u"DELETE FROM memberships WHERE id = ?"_qs, {membershipId});
    // Whatever the member still holds stops working now; an account that
    // belongs nowhere else goes with its membership.
    auth.sessions.revokeAllOfUser(tx, userId);
    // Has to follow the delete, or the removed membership would be found and the account kept. A
    // member of two organisations still has one row here: the account stays, but its sessions are
    // revoked and a new sign-in is needed.
    if (!tx.one(u"SELECT id FROM memberships WHERE user_id = ?"_qs, {userId}))
        auth.users.remove(tx, userId);
    request.noteSessionsChanged();

    Json details = Json::object();
    details["role"] = member->text(u"role"_qs).toStdString();
    details["status"] = member->text(u"status"_qs).toStdString();
    writeAudit(tx, caller, u"user.delete"_qs, membershipId, QString(), details,
               u"Utilizador removido: "_qs + member->text(u"name"_qs));
    Json answer = Json::object();
    answer["id"] = membershipId.toStdString();
    answer["deleted"] = true;
    return Answer::ok(answer);
}

} // namespace

void registerMemberWriteRoutes(ApiRoutes &routes)
{
    // The delete handler keeps this reference, so the store must outlive the registered route.
    const auth::AuthStore &auth = routes.context().auth;
    routes.add(Method::Put, "/users", updateMember);
    routes.add(Method::Delete, "/users/{id}", [&auth](const Request &request, const Caller &caller, Transaction &tx) {
        return removeMember(request, caller, auth, tx);
    });
}

} // namespace server
