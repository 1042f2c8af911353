#pragma once

#include "core/domain/json.h"
#include "server/ledger/loan_figures.h"
#include "server/ledger/portfolio_position.h"

#include <map>

// How the dashboard groups the open loans and the loan and client counts.
// Pure: the ledger's figures come in, the answer's lists go out.
namespace server {

// The five age bands by days overdue, always all of them and in order:
// {"band", "outstandingCents" (Σ open principal), "loans"}.
Json ageingBands(const std::vector<OpenLoanLine> &loans);

// Per currency with open loans, by code: {"currency", "outstandingCents"
// (Σ open principal), "par30Cents", "par90Cents"} (open principal of the
// loans more than 30 / 90 days overdue).
Json currencyExposure(const std::vector<OpenLoanLine> &loans);

// {"label", "count"}: "active" (active and overdue), "settled" (paid or
// settled), "written_off"; only the labels with loans.
Json loanDistribution(const std::map<LoanState, qint64> &counts);

// {"label", "count"} by gender code ("male", "female", "other",
// "not_informed"; anything else or nothing counts as not informed); only the
// labels with clients.
Json clientDistribution(const std::map<QString, qint64> &countsByGender);

} // namespace server
