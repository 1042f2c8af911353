#pragma once

#include "core/domain/json.h"

#include <QString>

// How the server's documents and report files print record values.
namespace server {

// 1.234,56 MT from a cents value (a missing or unreadable value: "--").
QString moneyText(const Json &cents);
// The amount alone, 1.234,56 (CSV columns).
QString amountText(const Json &cents);
// dd/MM/yyyy from an ISO date or moment; "--" when there is none.
QString dateText(const Json &iso);
// A rate in basis points as a percentage with two decimals: 500 → "5,00%".
QString rateText(const Json &bps);
// Portuguese words for the ledger's codes (statuses, frequencies, methods);
// an unknown code prints as it is.
QString loanStatusText(const Json &code);
QString installmentStatusText(const Json &code);
QString frequencyText(const Json &code);
QString paymentMethodText(const Json &code);

} // namespace server
