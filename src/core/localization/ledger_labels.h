#pragma once

#include "core/domain/json.h"
#include "core/localization/label_translation.h"

#include <QString>

// How a ledger movement affects the institution's cash, for marking rows.
enum class LedgerKind { income, outflow, reversal, transfer, adjustment };

// "LedgerKind.income", "LedgerKind.outflow", …
QString ledgerKindText(LedgerKind kind);

// The label of a ledger entry's source code ("payment", "loan.charge.penalty")
// in the label language; "—" when the code is missing.
QString ledgerSourceLabel(const Json &value);

// The kind of movement a source code stands for; anything unknown, an empty
// code included, is income.
LedgerKind ledgerSourceKind(const Json &value);

// "4300 · Juros de mora e multas" for a known account code, "Conta 9999" (or
// "Account 9999") for any other.
QString ledgerAccountLabel(const Json &value);
