#pragma once

#include "core/domain/json.h"

#include <QCoroTask>
#include <QString>
#include <exception>
#include <optional>
#include <vector>

class Repository;

// What the credit contract document needs about one loan: the loan, its
// installment plan and the client. Gathered from the server's 360-degree
// views, with fallbacks so that a document can always be drawn.
struct CreditContractData
{
    Json client = Json::object();
    std::optional<Json> loan;
    std::vector<Json> schedule;
    // Why the loan's own read failed, when it did. The data still holds the
    // fallbacks, but a contract is not drawn for a loan that could not be read.
    std::exception_ptr loanFailure;

    // Reads one after another: the loan's 360 view, its installments when
    // that view brought no schedule, and the client's 360 view. Never fails:
    // a read that fails or answers out of shape leaves its part to the
    // fallbacks (no loan, an empty plan, the loan's own client fields).
    static QCoro::Task<CreditContractData> load(Repository &repository, QString loanId);
};
