/*
 * Carries out the three writes that move a request or settle its decision: a stage move,
 * archiving, and a manager's authorisation of an approved request. Each reads the current row with
 * its version checked, tests rights and rules, then updates the row, appends stage history, writes
 * an audit entry and returns the record read afresh. The rule checks come before the first write,
 * and the row read at the start supplies the old stage, the version and the notice details.
 */
#include "server/resources/requests/request_stage_changes.h"

#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/api/caller.h"
#include "server/http/http_error.h"
#include "server/ledger/credit_policy.h"
#include "server/resources/requests/request_notifications.h"
#include "server/resources/requests/request_records.h"
#include "server/resources/requests/request_writes.h"
#include "server/resources/requests/stage_machine.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

namespace server {

namespace {

constexpr int kMaxReasonLength = 2000;
const char *const kMoveNotAllowed = "Esta mudança de etapa não é permitida.";
// Moving back to an undecided stage undoes the decision and its authorisation.
const char *const kClearDecision =
    ", approved_by = NULL, approved_by_name = NULL, approved_at = NULL, authorized = FALSE, "
    "authorized_by = NULL, authorized_by_name = NULL, authorized_at = NULL";

// Reads an optional reason or note under `key`. Over 2000 characters it is refused through the
// reader, so callers run check() before they use the result; an empty text counts the same as none
// given.
std::optional<QString> readReason(BodyReader &reader, const std::string &key)
{
    const QString refusal = u"O motivo deve ser um texto até 2000 caracteres."_qs;
    std::optional<QString> reason = reader.text(key, refusal);
    if (reason && reason->size() > kMaxReasonLength)
        reader.refuse(refusal);
    if (reason && reason->isEmpty())
        reason.reset();
    return reason;
}

// One of the rule's roles is enough. Failing that, the permission named in widenedBy also admits
// the caller; an empty widenedBy is skipped, as it names no permission.
void requireMover(const Caller &caller, const MoveRule &rule)
{
    for (const Role role : rule.roles) {
        if (caller.hasRole({role}))
            return;
    }
    if (!rule.widenedBy.isEmpty() && caller.holds(rule.widenedBy))
        return;
    throw Forbidden();
}

const char *missingReason(MoveKind kind)
{
    switch (kind) {
    case MoveKind::Reject: return "Indique o motivo da recusa.";
    case MoveKind::StepBack: return "Indique o motivo do retrocesso.";
    default: return "Indique o motivo ou as notas do pedido.";
    }
}

// Maker-checker and escalation on committee→approved.
void checkApprover(Transaction &tx, const Caller &caller, const SqlRow &request)
{
    const CreditPolicy policy = readCreditPolicy(tx, caller.organizationId());
    if (!policy.selfApproval && request.text(u"created_by"_qs) == caller.userId())
        throw Forbidden("maker-checker: o criador do pedido não o pode aprovar.");
    // The limit itself already needs a manager: with escalation at 500000 cents, this check lets
    // an analyst approve 499999 but not 500000.
    if (!caller.hasRole({Role::Manager}) && request.whole(u"amount_cents"_qs) >= policy.escalationAmountCents)
        throw Forbidden("Este montante exige aprovação de gestão.");
}

RequestNotice noticeOf(const SqlRow &request)
{
    return {request.text(u"id"_qs), request.text(u"code"_qs), request.text(u"client_name"_qs)};
}

void auditStage(Transaction &tx, const Caller &caller, const SqlRow &request, Json details)
{
    writeAudit(tx, caller, u"request.stage"_qs, request.text(u"id"_qs), request.text(u"code"_qs), std::move(details));
}

QVariant orNull(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

// Checks run in a fixed order: the version first, then whether the move exists, who may make it,
// whether a required reason is there, and last the approval policy, which is read only for a move
// to approved.
Json changeStage(Transaction &tx, const Caller &caller, const QString &id, const Json &body)
{
    BodyReader reader(body);
    const SqlRow current = currentRequest(tx, caller, id, body);
    const QString fromCode = current.text(u"stage"_qs);
    const std::optional<QString> toCode = reader.text("stage", QString::fromUtf8(kMoveNotAllowed));
    const std::optional<Stage> from = stageFromCode(fromCode);
    const std::optional<Stage> to = toCode ? stageFromCode(*toCode) : std::nullopt;
    // A missing or unknown stage code yields the empty rule, the same one stageMove gives for a
    // move it has no case for, so both end in the refusal below.
    const MoveRule rule = from && to ? stageMove(*from, *to) : MoveRule{};
    if (rule.kind == MoveKind::Forbidden)
        throw Unprocessable(kMoveNotAllowed);
    requireMover(caller, rule);
    const std::optional<QString> reason = readReason(reader, "reason");
    reader.check();
    if (rule.reasonRequired && !(reason && isReason(*reason)))
        throw Unprocessable(missingReason(rule.kind));
    if (*to == Stage::Approved)
        checkApprover(tx, caller, current);

    // The reason column is written on each move, so a move without a reason clears the one left by
    // the move before.
    QString assignments = u"reason = ?"_qs;
    SqlParams params{orNull(reason)};
    // A same-stage write leaves the stage column out and records a new reason; it still raises the
    // version and adds a history row.
    if (rule.kind != MoveKind::SameStage) {
        assignments += u", stage = ?"_qs;
        params.push_back(*toCode);
    }
    if (*to == Stage::Approved) {
        assignments += u", approved_by = ?, approved_by_name = ?, approved_at = ?"_qs;
        params.insert(params.end(), {caller.userId(), caller.displayName(), utcNowText()});
    } else if (isUndecidedStage(*to)) {
        assignments += QString::fromLatin1(kClearDecision);
    }
    updateRequest(tx, caller, current, assignments, params);
    appendStageHistory(tx, caller, id, fromCode, *toCode, reason);

    // A same-stage write in committee sends nothing, since the request did not newly enter it.
    if (*to == Stage::Committee && rule.kind != MoveKind::SameStage)
        notifyCommittee(tx, caller, noticeOf(current));
    if (*to == Stage::Approved || *to == Stage::Rejected) {
        notifyDecision(tx, caller, noticeOf(current), current.text(u"created_by"_qs), *to == Stage::Approved,
                       reason.value_or(QString()));
    }
    Json details = Json::object();
    details["from"] = fromCode.toStdString();
    details["to"] = toCode->toStdString();
    details["reason"] = reason ? Json(reason->toStdString()) : Json();
    auditStage(tx, caller, current, std::move(details));
    return requestRecord(tx, caller.organizationId(), id);
}

// Archives an open or rejected request. The approval columns are left as they are, so an archived
// request still shows who approved it, unlike a move back to an undecided stage.
Json archiveRequest(Transaction &tx, const Caller &caller, const QString &id, const Json &body)
{
    caller.requireRole({Role::Analyst, Role::Manager});
    BodyReader reader(body);
    const SqlRow current = currentRequest(tx, caller, id, body);
    const QString fromCode = current.text(u"stage"_qs);
    const std::optional<Stage> from = stageFromCode(fromCode);
    if (from == Stage::Archived)
        throw Unprocessable("O pedido já está arquivado.");
    if (!from || !(isOpenStage(*from) || *from == Stage::Rejected))
        throw Unprocessable("Um pedido desembolsado não pode ser arquivado.");
    const std::optional<QString> reason = readReason(reader, "reason");
    reader.check();
    if (!(reason && isReason(*reason)))
        throw Unprocessable("Indique o motivo do arquivamento.");

    updateRequest(tx, caller, current, u"stage = 'archived', reason = ?"_qs, {*reason});
    appendStageHistory(tx, caller, id, fromCode, u"archived"_qs, reason);
    Json details = Json::object();
    details["from"] = fromCode.toStdString();
    details["reason"] = reason->toStdString();
    writeAudit(tx, caller, u"request.archived"_qs, id, current.text(u"code"_qs), details);
    return requestRecord(tx, caller.organizationId(), id);
}

// Settles the step after approval. Authorising keeps the stage at approved and fills the
// authorisation columns; returning sends the request back to committee with the decision cleared,
// so it needs a new approval before it can be authorised.
Json authorizeRequest(Transaction &tx, const Caller &caller, const QString &id, const Json &body)
{
    caller.requireRole({Role::Manager});
    BodyReader reader(body);
    const SqlRow current = currentRequest(tx, caller, id, body);
    const QString decisionRefusal = u"Indique a decisão: autorizar ou devolver o pedido."_qs;
    const std::optional<QString> decision = reader.text("decision", decisionRefusal);
    const bool authorizing = decision == u"authorized"_qs;
    if (!authorizing && decision != u"returned"_qs)
        reader.refuse(decisionRefusal);
    const std::optional<QString> notes = readReason(reader, "notes");
    reader.check();
    if (current.text(u"stage"_qs) != u"approved")
        throw Unprocessable("Só pedidos aprovados podem ser autorizados.");
    if (current.flag(u"authorized"_qs))
        throw Unprocessable("O pedido já foi autorizado.");
    const CreditPolicy policy = readCreditPolicy(tx, caller.organizationId());
    // Under dual control the approver can neither authorise nor return the request, as this runs
    // before the two paths part.
    if (policy.dualControl && current.text(u"approved_by"_qs) == caller.userId())
        throw Forbidden("O aprovador já votou: a autorização exige outra pessoa (duplo controlo).");

    if (authorizing) {
        updateRequest(tx, caller, current, u"authorized = TRUE, authorized_by = ?, authorized_by_name = ?, authorized_at = ?"_qs,
                      {caller.userId(), caller.displayName(), utcNowText()});
        // The stage does not change, so the history row runs from approved to approved and carries
        // the notes; the request's own reason column stays as it was.
        appendStageHistory(tx, caller, id, u"approved"_qs, u"approved"_qs, notes);
    } else {
        // Without notes the standard text goes into the request and its history, while the audit
        // entry below still records the notes as null.
        const QString reason = notes.value_or(u"Devolvido na autorização."_qs);
        updateRequest(tx, caller, current, u"stage = 'committee', reason = ?"_qs + QString::fromLatin1(kClearDecision),
                      {reason});
        appendStageHistory(tx, caller, id, u"approved"_qs, u"committee"_qs, reason);
        notifyCommittee(tx, caller, noticeOf(current));
    }
    Json details = Json::object();
    details["decision"] = decision->toStdString();
    details["notes"] = notes ? Json(notes->toStdString()) : Json();
    auditStage(tx, caller, current, std::move(details));
    return requestRecord(tx, caller.organizationId(), id);
}

} // namespace server
