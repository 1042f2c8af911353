#pragma once

#include "core/domain/clock.h"
#include "core/domain/json.h"
#include "features/credit/domain/client_credit_profile.h"

#include <QCoroTask>
#include <QString>
#include <vector>

class Repository;

// The data of a debt acknowledgement: the client, the case (request or loan)
// and the loan's installments.
struct DebtConfession
{
    Json client;
    Json creditCase;
    std::vector<Json> installments;
};

// The reads a credit stage screen makes for one case, beside its lists. They
// are handed copies of what the screen's controller holds and touch nothing
// else, so a screen closed meanwhile costs nothing but the reads.
namespace credit_case_reads {

// The client's loans (filtered to that client), the installments of those
// with a balance, one loan after another, then the client's risk, whose label
// and reasons replace the history worked out from the loans when the server
// has one. The loans and installments reads pass their failures on; the risk
// read never fails the profile. Neither argument is owned.
QCoro::Task<ClientCreditProfile> clientCreditProfile(Repository &repository, Json client, const Clock &clock);

// GET /loans/<caseId>/installments under the given client and case objects;
// an answer that is no list gives no installments, a failed read passes on.
QCoro::Task<DebtConfession> debtConfession(Repository &repository, Json client, Json creditCase, QString caseId);

} // namespace credit_case_reads
