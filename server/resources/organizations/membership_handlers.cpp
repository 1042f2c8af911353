/*
 * Invites people into an organisation and lets users list their organisations and choose the
 * current one. An invitation runs in one transaction: it finds or creates the account, writes a
 * pending membership or refreshes an existing one, chooses a link with or without a session token,
 * queues the matching mail and returns the link with a WhatsApp variant. Listing and choosing
 * share one query over active memberships, so what can be chosen is what is listed.
 */
#include "server/resources/organizations/membership_handlers.h"

#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/auth/auth_mail.h"
#include "server/auth/auth_store.h"
#include "server/http/http_error.h"
#include "server/http/request_id.h"
#include "server/resources/organizations/institution_names.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

#include <QUrl>

namespace server {

namespace {

struct Invitation
{
    QString name;
    QString email;
    QString phone;
    Role role = Role::Operator;
};

// Reads the whole invitation and calls check() before handing it back. The value_or fallbacks keep
// the fields filled while reading goes on after a refusal; they are not defaults offered to the
// client.
Invitation readInvitation(const Json &body)
{
    BodyReader reader(body);
    Invitation invitation;
    invitation.name = reader.requiredText("name", 2, 160, u"Indique o nome (2 a 160 caracteres)."_qs);
    const QString email = reader.text("email", u"Indique um email válido."_qs).value_or(QString());
    if (!isEmailAddress(email))
        reader.refuse(u"Indique um email válido."_qs);
    // inviteMember compares this form with lower(email), so capitals in a stored address do not
    // hide an existing member.
    invitation.email = auth::normalizedEmail(email);
    const std::optional<QString> phone = normaliseMozambicanPhone(
        reader.text("phone", u"Indique um telefone moçambicano válido."_qs).value_or(QString()));
    if (!phone)
        reader.refuse(u"Indique um telefone moçambicano válido."_qs);
    invitation.phone = phone.value_or(QString());
    const std::optional<Role> role = roleFromCode(reader.text("role", QString()).value_or(QString()));
    // Manager is a valid role code but is refused here, so nobody becomes a manager by invitation.
    if (!role || *role == Role::Manager)
        reader.refuse(u"Escolha o perfil do convidado: operador, analista ou avalista."_qs);
    invitation.role = role.value_or(Role::Operator);
    reader.check();
    return invitation;
}

Json organizationEntry(const SqlRow &row)
{
    Json entry = Json::object();
    entry["id"] = row.text(u"id"_qs).toStdString();
    entry["name"] = row.text(u"name"_qs).toStdString();
    entry["slug"] = row.text(u"slug"_qs).toStdString();
    entry["role"] = row.text(u"role"_qs).toStdString();
    entry["active"] = row.text(u"status"_qs) == u"active";
    return entry;
}

// Ends in a space because callers append ORDER BY or a further AND. Pending and inactive
// memberships are left out, so an invitation has to be accepted before its organisation can be
// listed or chosen.
const QString kMyOrganizations = u"SELECT o.id, o.name, o.slug, m.role, m.status FROM memberships m "
                                 "JOIN organizations o ON o.id = m.organization_id "
                                 "WHERE m.user_id = ? AND m.status = 'active' "_qs;

} // namespace

// Strips everything but digits, so "+258 84 000 0000" becomes "25884" followed by the seven zeros,
// without plus sign or spaces. Percent-encoding keeps characters such as "&" or "?" in the names
// and the link inside the text parameter. Its result is plain ASCII, so fromLatin1 loses nothing.
QString whatsappInvitationUrl(const QString &phone, const QString &inviteeName, const QString &organizationName,
                              const QString &invitationUrl)
{
    QString digits;
    for (const QChar c : phone) {
        if (c.isDigit())
            digits += c;
    }
    const QString message = u"Olá "_qs + inviteeName + u", foi convidado(a) para a instituição "_qs + organizationName
        + u" no Orbalend. Para aceitar o convite, abra: "_qs + invitationUrl;
    return u"https://wa.me/"_qs + digits + u"?text="_qs + QString::fromLatin1(QUrl::toPercentEncoding(message));
}

Answer inviteMember(const Request &request, const Caller &caller, ApiContext &context, Transaction &tx)
{
    const Invitation invitation = readInvitation(request.json());
    caller.requireRole({Role::Manager});

    const QString organizationId = caller.organizationId();
    // First of two membership checks: this one goes by the address on the membership and runs
    // before an account may be created. The one below goes by account id and catches a member
    // whose membership carries a different address.
    if (tx.one(u"SELECT id FROM memberships WHERE organization_id = ? AND lower(email) = ? AND status <> 'pending'"_qs,
               {organizationId, invitation.email}))
        throw Unprocessable("Este email já pertence a um utilizador da organização.");
    const auth::AuthUsers::Invited invited = context.auth.users.createOrReuseInvited(tx, invitation.email,
                                                                                     invitation.name);
    if (tx.one(u"SELECT id FROM memberships WHERE organization_id = ? AND user_id = ? AND status <> 'pending'"_qs,
               {organizationId, invited.user.id}))
        throw Unprocessable("Este email já pertence a um utilizador da organização.");

    request.noteSessionsChanged();   // a pending membership may change its role
    const QString now = utcNowText();
    QString membershipId;
    // Other statuses were refused above, so a row found here is a pending one. Inviting again
    // updates it and keeps its id instead of adding a second membership, and the new name, phone
    // and role replace the old ones.
    if (const std::optional<SqlRow> pending = tx.one(
            u"SELECT id FROM memberships WHERE organization_id = ? AND user_id = ?"_qs, {organizationId, invited.user.id})) {
        membershipId = pending->text(u"id"_qs);
        tx.exec(u"UPDATE memberships SET name = ?, email = ?, phone = ?, role = ?, invited_by = ?, invited_at = ?, "
                "updated_at = ?, version = version + 1 WHERE id = ?"_qs,
                {invitation.name, invitation.email, invitation.phone, roleCode(invitation.role),
                 caller.membership().id, now, now, membershipId});
    } else {
        membershipId = QString::fromStdString(newUuid());
        tx.exec(u"INSERT INTO memberships (id, organization_id, user_id, name, email, phone, role, status, invited_by, "
                "invited_at, created_at, updated_at, version) VALUES (?, ?, ?, ?, ?, ?, ?, 'pending', ?, ?, ?, ?, 1)"_qs,
                {membershipId, organizationId, invited.user.id, invitation.name, invitation.email, invitation.phone,
                 roleCode(invitation.role), caller.membership().id, now, now, now});
    }

    // An invitation's address is seen by whoever sends it, so it carries a
    // session only for an account nobody else has a claim on: never for an
    // account with a password of its own (its invitee signs in as always
    // and accepts with their own session), nor for one another institution
    // invited (that one's link stays the way in). Otherwise earlier
    // invitation links of this person stop working here.
    const bool withoutToken = invited.user.hasPassword
        || tx.one(u"SELECT id FROM memberships WHERE user_id = ? AND organization_id <> ?"_qs,
                  {invited.user.id, organizationId});
    // Someone without a password whose sole membership is the row written above gets a link with a
    // token. If a second organisation then invites the same person, the id <> ? test finds the
    // first row and the plain address is used.
    const QString invitationUrl = withoutToken
        ? context.auth.invitationAddressWithoutToken(context.appLinkAddress)
        : context.auth.createInvitationLink(tx, invited.user.id, context.appLinkAddress);
    const QString organizationName = caller.membership().organizationName;
    const QString senderName = institutionSenderName(tx, organizationId);
    // The mail must follow the same flag as the link, since its text has to fit what the link can
    // do. It is added through tx, together with the membership it announces.
    context.auth.outbox.add(tx, withoutToken
                                    ? auth::existingAccountInvitationMail(invitation.email, invitation.name, senderName,
                                                                          organizationName, invitationUrl)
                                    : auth::invitationMail(invitation.email, invitation.name, senderName,
                                                           organizationName, invitationUrl));

    Json details = Json::object();
    details["role"] = roleCode(invitation.role).toStdString();
    writeAudit(tx, caller, u"user.invite"_qs, membershipId, QString(), details,
               u"Convite enviado a "_qs + invitation.name);

    // The inviter gets the link as well as the invitee's mail, which is why the choice of token
    // above matters.
    Json answer = Json::object();
    answer["id"] = membershipId.toStdString();
    answer["invitationUrl"] = invitationUrl.toStdString();
    answer["whatsappUrl"] =
        whatsappInvitationUrl(invitation.phone, invitation.name, organizationName, invitationUrl).toStdString();
    return Answer::created(answer);
}

// Oldest membership first, with the id settling equal times so the order stays the same between
// calls.
Answer listMyOrganizations(const Request &, const Caller &caller, Transaction &tx)
{
    Json data = Json::array();
    for (const SqlRow &row : tx.all(kMyOrganizations + u"ORDER BY m.created_at, m.id"_qs, {caller.userId()}))
        data.push_back(organizationEntry(row));
    Json answer = Json::object();
    // Taken before the move below, which leaves data without its elements.
    answer["total"] = data.size();
    answer["data"] = std::move(data);
    return Answer::ok(answer);
}

Answer selectOrganization(const Request &request, const Caller &caller, Transaction &tx)
{
    BodyReader reader(request.json());
    const std::optional<QString> organizationId = reader.uuid("organizationId", true);
    reader.check();
    const std::optional<SqlRow> target = tx.one(kMyOrganizations + u"AND o.id = ?"_qs,
                                                {caller.userId(), *organizationId});
    // An unknown organisation, one the user does not belong to and one where the membership is not
    // active give the same 404.
    if (!target)
        throw NotFound("Não pertence a esta organização.");
    request.noteSessionsChanged();
    // The conflict on user_id keeps one current organisation per user: the first choice inserts
    // the row, later ones overwrite it. "excluded" is the row that was to be inserted.
    tx.exec(u"INSERT INTO current_organizations (user_id, organization_id, updated_at) VALUES (?, ?, ?) "
            "ON CONFLICT (user_id) DO UPDATE SET organization_id = excluded.organization_id, "
            "updated_at = excluded.updated_at"_qs,
            {caller.userId(), *organizationId, utcNowText()});
    return Answer::ok(organizationEntry(*target));
}

} // namespace server
