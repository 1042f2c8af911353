/*
 * Reads and updates the signed-in user's profile, which is built from the current membership plus
 * the sign-in email. An update first passes its fields through one BodyReader, and writes only
 * after reader.check(). It then changes the membership row, records the audit entry and reads the
 * membership again for the answer, all on the Transaction it was given.
 */
#include "server/resources/organizations/profile_handlers.h"

#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/api/caller_resolver.h"
#include "server/auth/auth_store.h"
#include "server/http/http_error.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

namespace server {

namespace {

Json profileOf(const QString &userId, const QString &signInEmail, const Membership &membership)
{
    Json profile = Json::object();
    profile["id"] = userId.toStdString();
    profile["membership_id"] = membership.id.toStdString();
    profile["name"] = membership.name.toStdString();
    // The membership's own email wins; the sign-in email fills in only when that one is empty.
    profile["email"] = (membership.email.isEmpty() ? signInEmail : membership.email).toStdString();
    // A missing phone is sent as JSON null, not as an empty string.
    profile["phone"] = membership.hasPhone ? Json(membership.phone.toStdString()) : Json();
    profile["role"] = roleCode(membership.role).toStdString();
    profile["active"] = membership.status == u"active";
    profile["guest"] = false;
    // The organisation's id and name go out under both snake_case and camelCase keys, so a change
    // to one spelling must be made to the other.
    profile["organization_id"] = membership.organizationId.toStdString();
    profile["organizationId"] = membership.organizationId.toStdString();
    profile["organization_name"] = membership.organizationName.toStdString();
    profile["organizationName"] = membership.organizationName.toStdString();
    return profile;
}

} // namespace

Json profileJson(const Caller &caller)
{
    return profileOf(caller.userId(), caller.email(), caller.membership());
}

Answer readProfile(const Request &, const Caller &caller, Transaction &)
{
    // This must come before profileJson, which reads caller.membership().
    if (!caller.hasMembership())
        throw Forbidden();
    return Answer::ok(profileJson(caller));
}

Answer updateProfile(const Request &request, const Caller &caller, ApiContext &context, Transaction &tx)
{
    BodyReader reader(request.json());
    std::optional<QString> name;
    if (reader.has("name"))
        name = reader.requiredText("name", 2, 160, u"Indique o nome (2 a 160 caracteres)."_qs);
    // Three states: no value leaves the column alone, an empty string clears it, and other text is
    // the normalised number to store.
    std::optional<QString> phone;
    if (reader.has("phone")) {
        const QString typed = reader.text("phone", u"Indique um telefone moçambicano válido."_qs).value_or(QString());
        if (typed.isEmpty()) {
            phone = QString();
        } else if (const std::optional<QString> normalised = normaliseMozambicanPhone(typed)) {
            phone = *normalised;
        } else {
            reader.refuse(u"Indique um telefone moçambicano válido."_qs);
        }
    }
    if (reader.has("email")) {
        // The sign-in identity changes only through the system's manager.
        const QString email = reader.text("email", u"Indique um email válido."_qs).value_or(QString());
        // Sending back the current sign-in email, in whatever letter case, is accepted so that a
        // client can return the whole profile. The email is not written in either case.
        if (!email.isEmpty() && email.compare(caller.email(), Qt::CaseInsensitive) != 0)
            reader.refuse(u"O email de acesso só pode ser alterado pelo gestor do sistema."_qs);
    }
    reader.check();

    const Membership &membership = caller.membership();
    const QString now = utcNowText();
    request.noteSessionsChanged();   // the caller's name and phone are part of who they are
    if (name) {
        // The name lives in both the membership and the user record, so both are set together.
        // Each statement raises the version by one: a request with name and phone raises it by
        // two.
        tx.exec(u"UPDATE memberships SET name = ?, updated_at = ?, version = version + 1 WHERE id = ?"_qs,
                {*name, now, membership.id});
        context.auth.users.setName(tx, caller.userId(), *name);
    }
    if (phone) {
        // An empty phone is bound as a null of string type, so the column becomes NULL.
        tx.exec(u"UPDATE memberships SET phone = ?, updated_at = ?, version = version + 1 WHERE id = ?"_qs,
                {phone->isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(*phone), now, membership.id});
    }
    Json details = Json::object();
    details["changed"] = Json::array();
    if (name)
        details["changed"].push_back("name");
    if (phone)
        details["changed"].push_back("phone");
    writeAudit(tx, caller, u"profile.self_update"_qs, membership.id, QString(), details);

    // Read through the same transaction, so the answer shows the values just written. If no
    // membership is found, the one the caller came with is used.
    const std::optional<Membership> updated = resolveMembership(tx, caller.userId(), false);
    return Answer::ok(profileOf(caller.userId(), caller.email(), updated.value_or(membership)));
}

} // namespace server
