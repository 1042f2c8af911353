/*
 * Stores notices about a credit request, one row for each recipient membership. Both notify
 * functions look for active memberships in the actor's organisation, leave out the actor, compose
 * the Portuguese text and hand it to store(). The rows are written on the given Transaction, so
 * they share its commit or rollback.
 */
#include "server/resources/requests/request_notifications.h"

#include "server/api/caller.h"
#include "server/http/request_id.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

namespace server {

namespace {

void store(Transaction &tx, const Caller &actor, const std::vector<SqlRow> &recipients, const QString &title,
           const QString &body, const QString &route, const QString &recordId)
{
    const QString now = utcNowText();
    // The first column of each recipient row must be the membership id, since it is read by
    // position. An empty list writes nothing.
    for (const SqlRow &recipient : recipients) {
        tx.exec(u"INSERT INTO notifications (id, organization_id, recipient_membership_id, title, body, category, "
                "route, record_id, created_at) VALUES (?, ?, ?, ?, ?, 'approval', ?, ?, ?)"_qs,
                {QString::fromStdString(newUuid()), actor.organizationId(), recipient.text(0), title, body, route,
                 recordId, now});
    }
}

QString named(const RequestNotice &request)
{
    return u"O pedido "_qs + request.code + u" de "_qs + request.clientName;
}

} // namespace

void notifyCommittee(Transaction &tx, const Caller &actor, const RequestNotice &request)
{
    // The actor is left out by user id, so whoever sends a request to the committee gets no notice
    // about it.
    const std::vector<SqlRow> recipients = tx.all(
        u"SELECT id FROM memberships WHERE organization_id = ? AND status = 'active' "
        "AND role IN ('analyst', 'manager') AND user_id <> ? ORDER BY created_at, id"_qs,
        {actor.organizationId(), actor.userId()});
    store(tx, actor, recipients, u"Pedido em comité"_qs, named(request) + u" aguarda a decisão do comité."_qs,
          u"credit-approval"_qs, request.requestId);
}

void notifyDecision(Transaction &tx, const Caller &actor, const RequestNotice &request, const QString &creatorUserId,
                    bool approved, const QString &reason)
{
    // A creator who decides their own request already knows the outcome.
    if (creatorUserId == actor.userId())
        return;
    // If the creator no longer has an active membership, no row is found and no notice is stored.
    const std::vector<SqlRow> recipients = tx.all(
        u"SELECT id FROM memberships WHERE organization_id = ? AND status = 'active' AND user_id = ?"_qs,
        {actor.organizationId(), creatorUserId});
    QString body = named(request) + (approved ? u" foi aprovado."_qs : u" foi recusado."_qs);
    // A blank reason adds nothing. An approval with the reason "dois avalistas" ends in "foi
    // aprovado. Condições: dois avalistas", while a refusal uses "Motivo:".
    if (!reason.trimmed().isEmpty())
        body += (approved ? u" Condições: "_qs : u" Motivo: "_qs) + reason.trimmed();
    store(tx, actor, recipients, approved ? u"Pedido aprovado"_qs : u"Pedido recusado"_qs, body, u"requests"_qs,
          request.requestId);
}

} // namespace server
