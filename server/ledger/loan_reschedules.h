#pragma once

#include "core/domain/json.h"

#include <QString>

// New schedules for an open loan. A top-up lends more capital: paid history
// stays, open installments give way to a schedule over the new capital (the
// open principal plus the extra) with the unpaid interest carried into its
// first row, and the extra leaves the chosen account. A restructuring
// replaces the schedule with the plan the workstation built, after the
// server has re-derived and checked every figure of it; no money moves.
// Either way the old installments are kept (archived) and charges due are
// waived.
namespace server {

class Caller;
class Transaction;

// POST /loans/{id}/topup: the loan's id.
QString topUpLoan(Transaction &tx, const Caller &caller, const QString &loanId, const Json &body);
// POST /loan-adjustments: the loan's id.
QString adjustLoan(Transaction &tx, const Caller &caller, const Json &body);

} // namespace server
