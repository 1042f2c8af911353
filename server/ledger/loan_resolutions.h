#pragma once

#include "core/domain/json.h"

#include <QString>

// Closing an open loan by a write-off or a settlement, and undoing it. The
// installments are frozen, not changed: allocations stay, remaining amounts
// read 0 while the resolution holds, and the charges due are waived (kept
// per installment in the resolution so its reversal gives them back).
namespace server {

class Caller;
class Transaction;

// POST /loans/{id}/resolve: the resolution record.
Json resolveLoan(Transaction &tx, const Caller &caller, const QString &loanId, const Json &body);
// POST /loans/{id}/resolutions/{rid}/reverse: the reversed resolution record.
Json reverseResolution(Transaction &tx, const Caller &caller, const QString &loanId, const QString &resolutionId,
                       const Json &body);

} // namespace server
