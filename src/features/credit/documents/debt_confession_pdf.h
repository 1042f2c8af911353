#pragma once

#include "core/domain/json.h"
#include "doc/document.h"
#include "features/credit/documents/client_contract_documents.h"

#include <QByteArray>
#include <optional>
#include <vector>

// The debt acknowledgement: the client's declaration of the debt, three
// clauses, the amortisation plan and the signatures, on one page flow.
namespace debt_confession_pdf {

doc::Document debtConfessionDocument(const ClientContractDocuments &parts, const std::vector<Json> &instalments,
                                     const std::optional<Json> &loan);

// The PDF bytes. Throws what the frame or the writer throws.
QByteArray debtConfession(const ClientContractDocuments &parts, const std::vector<Json> &instalments,
                          const std::optional<Json> &loan);

} // namespace debt_confession_pdf
