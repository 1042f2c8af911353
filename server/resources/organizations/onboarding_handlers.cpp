/*
 * Creates institutions with their first manager and turns accepted invitations into active
 * memberships. Neither entry point has a Caller: registration identifies a resend by its operation
 * id and proves it with the password, and activation relies on an access token in the body.
 * Registration writes the user, organisation, membership, first account and attempt record in one
 * transaction, then issues a session. Activation goes through the token owner's memberships,
 * activates the pending ones and notifies whoever invited them.
 */
#include "server/resources/organizations/onboarding_handlers.h"

#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/auth/auth_store.h"
#include "server/http/http_error.h"
#include "server/http/request_id.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

#include <QRegularExpression>

namespace server {

namespace {

// A registration after validation. operationId is stored as the organisation's registration_key,
// which is how a resend is recognised.
struct Registration
{
    QString managerName;
    QString managerEmail;
    QString organizationName;
    QString slug;
    QString password;   // as typed
    QString operationId;
};

Registration readRegistration(const Json &body)
{
    BodyReader reader(body);
    Registration registration;
    registration.managerName = reader.requiredText("managerName", 3, 160,
                                                   u"Indique o nome do gestor (pelo menos 3 caracteres)."_qs);
    registration.organizationName = reader.requiredText(
        "organizationName", 2, 160, u"Indique o nome da instituição (pelo menos 2 caracteres)."_qs);
    const QString email = reader.text("managerEmail", u"Indique um email válido."_qs).value_or(QString());
    if (!isEmailAddress(email))
        reader.refuse(u"Indique um email válido."_qs);
    registration.managerEmail = auth::normalizedEmail(email);
    registration.slug = reader.text("slug", u"O identificador da instituição não é válido."_qs).value_or(QString());
    // Compiled once and reused. The slug is matched as sent, not converted: "caixa-1" passes,
    // while "Caixa-1" is refused for its capital and "ab" for its length.
    static const QRegularExpression slugPattern(u"^[a-z0-9-]{3,64}$"_qs);
    if (!slugPattern.match(registration.slug).hasMatch())
        reader.refuse(u"O identificador da instituição não é válido."_qs);
    // The password is kept exactly as typed; only its trimmed length is judged.
    if (body.contains("password") && body["password"].is_string())
        registration.password = QString::fromStdString(body["password"].get<std::string>());
    // A missing or non-string password arrives here as an empty text and is judged by the same
    // rule as a typed one.
    if (const std::optional<QString> weakness = auth::passwordWeakness(registration.password))
        reader.refuse(*weakness);
    const QString operation = reader.text("clientOperationId", u"O identificador do registo não é válido."_qs)
                                  .value_or(QString());
    if (!isUuidText(operation.toStdString()))
        reader.refuse(u"O identificador do registo não é válido."_qs);
    // Lowered so that a resend writing the same UUID in capitals still finds the stored
    // registration_key.
    registration.operationId = operation.toLower();
    reader.check();
    return registration;
}

// Shared by a first registration and a resend, so a client that lost the first answer can read the
// second in the same way.
Json registrationAnswer(Json session, const auth::AuthUser &user, const SqlRow &organization)
{
    Json answer = Json::object();
    answer["session"] = std::move(session);
    answer["organization"] = Json::object();
    answer["organization"]["id"] = organization.text(u"id"_qs).toStdString();
    answer["organization"]["name"] = organization.text(u"name"_qs).toStdString();
    answer["organization"]["slug"] = organization.text(u"slug"_qs).toStdString();
    answer["user"] = Json::object();
    answer["user"]["id"] = user.id.toStdString();
    answer["user"]["email"] = user.email.toStdString();
    return answer;
}

// A registration resent with its operation id: new tokens only for whoever
// proves to be the manager it created, so the id alone never buys a session.
// The password check counts like a sign-in of that account: locked out
// after the same number of failures, the failure committed with the
// refusal (answered, not thrown, so the transaction keeps it).
Answer repeatedRegistration(const Registration &registration, ApiContext &context, Transaction &tx,
                            const SqlRow &organization)
{
    const auth::AuthStore &store = context.auth;
    const std::optional<auth::AuthUser> manager = store.users.byId(tx, organization.text(u"created_by"_qs));
    // One refusal serves a missing manager, a different email and a wrong password, so the answer
    // does not tell which of them failed. The Conflict is built for its body and not thrown.
    const Answer refusal = Answer::json(409, Conflict("Este pedido de registo já foi concluído com outros dados.").body());
    if (!manager || manager->email != registration.managerEmail)
        return refusal;
    // Resends of one registration wait for each other here (a row lock on
    // PostgreSQL; SQLite writes one at a time), so each sees the failures
    // the one before it committed.
    tx.exec(u"UPDATE organizations SET registration_key = registration_key WHERE id = ?"_qs,
            {organization.text(u"id"_qs)});
    // Throwing is fine at this point because no failure has been recorded yet that must be kept.
    // With maxFailures() at 5, for example, five recent failures stop the next resend here, before
    // its password is checked.
    if (store.guard.isLocked(tx, manager->email)
        || store.guard.recentFailures(tx, manager->email) >= store.guard.maxFailures())
        throw TooManyRequests("Foram feitas demasiadas tentativas. Tente novamente mais tarde.");
    if (!store.users.verifyPassword(tx, manager->id, registration.password)) {
        store.guard.recordFailure(tx, manager->email);
        return refusal;
    }
    // Reached with the right password; the session issued next is a new one for the manager's
    // existing account.
    store.guard.recordSuccess(tx, manager->email);
    return Answer::created(registrationAnswer(store.issueSessionAnswer(tx, *manager), *manager, organization));
}

// Counts the attempts of one address over the last 3600 seconds, a sliding window and not a clock
// hour. With perHour at 3, three rows in the window refuse the fourth request.
// registerOrganization adds a row once the organisation is written, so requests refused earlier in
// it do not count. Retry-After names the full hour, the longest the present rows can stay in the
// window.
void limitRegistrations(Transaction &tx, const Request &request, int perHour)
{
    const QString since = utcText(QDateTime::currentDateTimeUtc().addSecs(-3600));
    const std::optional<SqlRow> count = tx.one(
        u"SELECT COUNT(*) AS attempts FROM registration_attempts WHERE remote_address = ? AND attempted_at >= ?"_qs,
        {QString::fromStdString(request.remoteAddress()), since});
    if (count && count->whole(u"attempts"_qs) >= perHour)
        throw TooManyRequests("Foram registadas demasiadas instituições a partir deste endereço. Tente mais tarde.")
            .withHeader("Retry-After", "3600");
}

} // namespace

Answer registerOrganization(const Request &request, ApiContext &context, Transaction &tx)
{
    const Registration registration = readRegistration(request.json());

    // Has to come before the limit and the duplicate checks. Otherwise a resend would collide with
    // the email and slug of its own first registration, or use up the address's allowance.
    if (const std::optional<SqlRow> earlier = tx.one(
            u"SELECT id, name, slug, created_by FROM organizations WHERE registration_key = ?"_qs,
            {registration.operationId}))
        return repeatedRegistration(registration, context, tx, *earlier);

    limitRegistrations(tx, request, context.registrationsPerHour);
    if (context.auth.users.byEmail(tx, registration.managerEmail))
        throw Conflict("O email indicado já está registado.");
    if (tx.one(u"SELECT id FROM organizations WHERE slug = ?"_qs, {registration.slug}))
        throw Conflict("O identificador da instituição já está a ser usado por outra instituição.");

    auth::AuthUser manager;
    // The email was looked up above, but another registration can take it in between. This turns
    // that case into the same 409 as the early check.
    try {
        manager = context.auth.users.createWithPassword(tx, registration.managerEmail, registration.managerName,
                                                        registration.password);
    } catch (const auth::EmailTaken &) {
        throw Conflict("O email indicado já está registado.");
    }
    const QString now = utcNowText();
    const QString organizationId = QString::fromStdString(newUuid());
    // The user comes first because created_by needs its id, and repeatedRegistration later uses
    // that column to find the manager who may repeat the request.
    tx.exec(u"INSERT INTO organizations (id, name, slug, registration_key, created_by, created_at, updated_at, version) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, 1)"_qs,
            {organizationId, registration.organizationName, registration.slug, registration.operationId, manager.id,
             now, now});
    const QString membershipId = QString::fromStdString(newUuid());
    // The first manager is active from the start and has activated_at set, so the organisation
    // meets the rule that it keeps an active manager, and activateMembership passes over this row.
    tx.exec(u"INSERT INTO memberships (id, organization_id, user_id, name, email, role, status, activated_at, "
            "created_at, updated_at, version) VALUES (?, ?, ?, ?, ?, 'manager', 'active', ?, ?, ?, 1)"_qs,
            {membershipId, organizationId, manager.id, registration.managerName, manager.email, now, now, now});
    // A new organisation starts with one active cash account in MZN. Both balances are whole cents
    // and start at 0.
    tx.exec(u"INSERT INTO accounts (id, organization_id, code, name, type, currency, opening_balance_cents, "
            "balance_cents, active, status, created_at, updated_at, version) "
            "VALUES (?, ?, 'CX-SED', 'Caixa principal', 'Caixa', 'MZN', 0, 0, TRUE, 'active', ?, ?, 1)"_qs,
            {QString::fromStdString(newUuid()), organizationId, now, now});
    // Feeds limitRegistrations. Being in the same transaction, the attempt disappears if the
    // registration is rolled back.
    tx.exec(u"INSERT INTO registration_attempts (remote_address, attempted_at) VALUES (?, ?)"_qs,
            {QString::fromStdString(request.remoteAddress()), now});

    Json details = Json::object();
    details["slug"] = registration.slug.toStdString();
    // Without a Caller the entry is filled in by hand: the new manager is the actor and the
    // organisation is the record.
    writeAudit(tx, AuditEntry{organizationId, u"organization.bootstrap"_qs, manager.id, registration.managerName,
                              organizationId, registration.slug, details, registration.organizationName});

    const Json session = context.auth.issueSessionAnswer(tx, manager);
    // Read back with the same columns as the lookup for resends, so registrationAnswer takes
    // either row. It was inserted in this transaction, which is why the result is dereferenced
    // without a test.
    const std::optional<SqlRow> organization = tx.one(
        u"SELECT id, name, slug, created_by FROM organizations WHERE id = ?"_qs, {organizationId});
    return Answer::created(registrationAnswer(session, manager, *organization));
}

// The token identifies the user, and the status of each membership decides what changes. A
// missing, empty or unverifiable token gets the same refusal, and a user without memberships gets
// a 404.
Answer activateMembership(const Request &request, ApiContext &context, Transaction &tx)
{
    BodyReader reader(request.json());
    const std::optional<QString> token = reader.text("accessToken", QString());
    if (!token || token->isEmpty())
        throw Unauthenticated("O convite expirou ou é inválido. Peça um novo convite.");
    const QByteArray tokenBytes = token->toUtf8();
    const std::optional<auth::AccessIdentity> identity = context.auth.sessions.verifyAccessToken(tx, tokenBytes);
    if (!identity)
        throw Unauthenticated("O convite expirou ou é inválido. Peça um novo convite.");

    // Reads memberships in every status, not just pending ones, so someone who has already
    // accepted still gets an organisation in the answer. The order makes the choice below
    // predictable.
    const std::vector<SqlRow> memberships = tx.all(
        u"SELECT id, organization_id, name, status, activated_at, invited_by FROM memberships WHERE user_id = ? "
        "ORDER BY created_at, id"_qs,
        {identity->userId});
    if (memberships.empty())
        throw NotFound("Não existe convite pendente para este utilizador.");

    request.noteSessionsChanged();
    const QString now = utcNowText();
    // Starts with the oldest membership and is replaced by the first one activated. With A active
    // and B and C pending, in that order, B is answered; with nothing pending, A is.
    QString answeredOrganization = memberships.front().text(u"organization_id"_qs);
    bool activatedAny = false;
    for (const SqlRow &membership : memberships) {
        // Only invitations never accepted: a member a manager deactivated
        // stays deactivated whatever link they still hold.
        if (membership.text(u"status"_qs) != u"pending" || !membership.isNull(u"activated_at"_qs))
            continue;
        const QString membershipId = membership.text(u"id"_qs);
        const QString organizationId = membership.text(u"organization_id"_qs);
        tx.exec(u"UPDATE memberships SET status = 'active', activated_at = ?, updated_at = ?, version = version + 1 "
                "WHERE id = ?"_qs,
                {now, now, membershipId});
        // Written per membership, since each belongs to its own organisation. The actor is the
        // person accepting, not the inviter.
        writeAudit(tx, AuditEntry{organizationId, u"user.activate"_qs, identity->userId,
                                  membership.text(u"name"_qs), membershipId, QString(), Json::object(), QString()});
        if (!membership.isNull(u"invited_by"_qs)) {
            // INSERT ... SELECT takes the recipient from memberships: the last two parameters find
            // the inviter, and the others fill the new row. If the inviter has been removed since,
            // the SELECT yields no row, so no notification is created and the activation goes on.
            tx.exec(u"INSERT INTO notifications (id, organization_id, recipient_membership_id, title, body, category, "
                    "route, record_id, created_at) SELECT ?, ?, id, ?, ?, 'approval', 'users', ?, ? FROM memberships "
                    "WHERE id = ? AND organization_id = ?"_qs,
                    {QString::fromStdString(newUuid()), organizationId, u"Convite aceite"_qs,
                     QString(membership.text(u"name"_qs) + u" aceitou o convite e já pode entrar."_qs), membershipId, now,
                     membership.text(u"invited_by"_qs), organizationId});
        }
        // Tested before the flag is set, so later activations in the loop do not replace the first
        // one's organisation.
        if (!activatedAny)
            answeredOrganization = organizationId;
        activatedAny = true;
    }
    Json answer = Json::object();
    // Also true when the loop activated nothing, so opening the link a second time gets a normal
    // answer without further writes to the memberships.
    answer["activated"] = true;
    answer["organization_id"] = answeredOrganization.toStdString();
    return Answer::ok(answer);
}

} // namespace server
