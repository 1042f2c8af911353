#pragma once

#include "features/credit/domain/loan_schedule.h"

#include <QString>
#include <optional>

// A disbursed loan's schedule in the shape of the shared schedule routine,
// so a request's terms show what the loan actually holds.
namespace server {

class Transaction;

std::optional<LoanSchedule> loanScheduleOf(Transaction &tx, const QString &organizationId, const QString &loanId);

} // namespace server
