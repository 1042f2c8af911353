#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/stage_bodies.h"
#include "features/credit/domain/stage_terms.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

class Repository;

// The one REST facade of the credit workflow: every write that moves a
// request or a loan along and the reads the credit screens need beside their
// lists. It holds nothing but its repository. What it can check locally it
// checks before anything is written, failing with ApiFailure (status 0) and
// the staff's sentence; everything else is the repository's (durable writes
// with idempotency keys, cached reads) and its failures pass on unchanged.
//
// Arguments are taken by value: the operations are coroutines.
class CreditCommands
{
public:
    using FormValues = stage_bodies::FormValues;

    // Not owned; must outlive every operation started here.
    explicit CreditCommands(Repository &repository) : m_repository(repository) {}

    // The writes below that put the case's id into their path first check
    // that it is a record id, so a stale or corrupt row never addresses
    // another route; they fail locally (status 0) otherwise.

    // PATCH /requests/<id>/stage with {"stage", "reason", "version"}.
    QCoro::Task<Json> changeStage(CreditCase creditCase, QString stage, QString reason);

    // POST /requests/<id>/archive with {"reason", "version"}.
    QCoro::Task<Json> archive(CreditCase creditCase, QString reason);

    // GET /loans/<id>/resolutions; the answer must be a list.
    QCoro::Task<Json> resolutions(CreditCase creditCase);

    // POST /loans/<id>/resolutions/<resolution id>/reverse with `body`.
    QCoro::Task<Json> reverseResolution(CreditCase creditCase, QString resolutionId, Json body);

    // POST /loans/<id>/resolve with `body`.
    QCoro::Task<Json> resolve(CreditCase creditCase, Json body);

    // registerPayment for the case's loan.
    QCoro::Task<Json> registerRepayment(CreditCase creditCase, Json values);

    // The one write of a stage form, by stage key: the financial analysis,
    // the committee's decision, the authorisation, the disbursement, or a
    // restructuring (a top-up, or an adjustment built from the loan's
    // installments). Completes when the write does; a stage without a write
    // of its own fails locally.
    QCoro::Task<> submitStage(QString stage, CreditCase creditCase, FormValues choices, FormValues texts);

    // GET /loans/<id>/installments; the answer must be a list.
    QCoro::Task<Json> installments(QString loanId);

    // POST /payments with a copy of `values` plus "loanId".
    QCoro::Task<Json> registerPayment(QString loanId, Json values);

    // The bytes of GET /loans/<id>/documents/<name>.
    QCoro::Task<QByteArray> loanDocument(QString loanId, QString name);

    // POST /requests; "termDays" and "reason" (the editor's notes) only when
    // given.
    QCoro::Task<Json> createRequest(QString clientId, QString productId, qint64 amountCents, qint64 months,
                                    std::optional<qint64> termDays, std::optional<QString> reason = std::nullopt);

    // GET /requests/<id>/terms; the answer must be a JSON object.
    QCoro::Task<StageTerms> requestTerms(QString requestId);

    // A copy of GET /clients/<id>/risk when it is an object; nothing when it
    // is not, and nothing on any failure: the risk is an aid, never a stop.
    QCoro::Task<std::optional<Json>> clientRisk(QString clientId);

private:
    QCoro::Task<> restructure(CreditCase creditCase, FormValues choices, FormValues texts);

    Repository &m_repository;
};
