#pragma once

#include "core/domain/json.h"
#include "doc/document.h"
#include "doc/frame/institution_document.h"

#include <QString>
#include <optional>

// The loan documents the server issues, built from the ledger's records (the
// loan record, its installments and payments as the routes answer them) over
// the institution's frame. Pure: no storage, so they can be measured alone.
namespace server {

enum class LoanDocumentKind { DisbursementReceipt, RepaymentReceipt, Guarantee, CreditStatement };

// "disbursement-receipt", "repayment-receipt", "guarantee", "credit-statement".
std::optional<LoanDocumentKind> loanDocumentKind(const QString &path);
// The download name, e.g. "extracto-CRE-2026-000001.pdf" (only safe characters).
QString loanDocumentFileName(LoanDocumentKind kind, const Json &loan);

doc::Document disbursementReceipt(const doc::InstitutionDocument &frame, const Json &loan, const QString &accountName);
// `payment`: a payment record.
doc::Document repaymentReceipt(const doc::InstitutionDocument &frame, const Json &loan, const Json &payment);
// `items`: {type, description, value_cents, owner, registration}.
doc::Document guaranteeContract(const doc::InstitutionDocument &frame, const Json &loan, const Json &items);
// `installments` in number order; `payments` newest first, reversed ones included.
doc::Document creditStatement(const doc::InstitutionDocument &frame, const Json &loan, const Json &installments,
                              const Json &payments);

} // namespace server
