#pragma once

#include "core/domain/json.h"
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

    // GET /loans/<id>/installments; the answer must be a list.
    QCoro::Task<Json> installments(QString loanId);

    // POST /payments with a copy of `values` plus "loanId".
    QCoro::Task<Json> registerPayment(QString loanId, Json values);

    // The bytes of GET /loans/<id>/documents/<name>.
    QCoro::Task<QByteArray> loanDocument(QString loanId, QString name);

    // POST /requests; "termDays" only when given.
    QCoro::Task<Json> createRequest(QString clientId, QString productId, qint64 amountCents, qint64 months,
                                    std::optional<qint64> termDays);

    // GET /requests/<id>/terms; the answer must be a JSON object.
    QCoro::Task<StageTerms> requestTerms(QString requestId);

    // A copy of GET /clients/<id>/risk when it is an object; nothing when it
    // is not, and nothing on any failure: the risk is an aid, never a stop.
    QCoro::Task<std::optional<Json>> clientRisk(QString clientId);

private:
    Repository &m_repository;
};
