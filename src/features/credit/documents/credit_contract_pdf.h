#pragma once

#include "core/domain/json.h"
#include "doc/document.h"
#include "features/credit/documents/client_contract_documents.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

class Repository;

// The credit contract: the agreement with its eleven clauses and signatures,
// then Annex I, the amortisation plan, on pages of its own. Page numbers run
// over both.
namespace credit_contract_pdf {

// The laid-out-ready document, for callers and tests that read its pages.
doc::Document creditContractDocument(const ClientContractDocuments &parts, const std::vector<Json> &instalments,
                                     const std::optional<Json> &loan);

// The contract's PDF bytes. Throws what the frame or the writer throws.
QByteArray creditContract(const ClientContractDocuments &parts, const std::vector<Json> &instalments,
                          const std::optional<Json> &loan);

// Loads the loan, its plan and its client, then composes the contract over
// `savedSettings` (the institution's saved settings, never an unsaved draft).
// A loan that could not be read fails the call with that read's failure; a
// missing client or plan falls back and still gives a contract.
QCoro::Task<QByteArray> buildCreditContractPdf(Repository &repository, QString loanId, Json savedSettings);

} // namespace credit_contract_pdf
