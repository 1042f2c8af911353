#pragma once

#include "core/domain/json.h"
#include "features/credit/documents/client_contract_documents.h"

#include <vector>

// A plausible loan, client and institution for the contract's bench and picture.
namespace contract_sample {

ClientContractDocuments parts();
Json loan(int instalments);
// Monthly instalments of an annuity at 2 % a month on 1.500.000,00 MT.
std::vector<Json> plan(int instalments);

} // namespace contract_sample
