#pragma once

#include "core/domain/json.h"

// Ledger-shaped records of an institution's loans, for the document benches
// and for a look at a framed page: the saved settings, a loan record, its
// schedule and payments, and a portfolio of open loans.
namespace institution_samples {

Json institution();
Json loanRecord(int index);
Json schedule(int rows);
Json payments(int count);
Json portfolio(int loans);

} // namespace institution_samples
