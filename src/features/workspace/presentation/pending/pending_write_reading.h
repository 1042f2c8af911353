#pragma once

#include "core/api/pending_write.h"

#include <QString>
#include <optional>

// How an unconfirmed write reads in the list: its title, whether it is
// critical, when it was made and the amount it carries.

// The title from the path ("Pagamento enviado", "Desembolso executado", …);
// a path of no known kind reads as the method in upper case and the path.
QString pendingEvent(const PendingWrite &write);

// Money moved or a credit decided: payments, disbursements, cash entries,
// account transfers, loan adjustments and authorisations.
bool isUrgentPending(const PendingWrite &write);

// "05/03/2026 às 09:07" in local time, or "Data indisponível".
QString pendingDateTime(const PendingWrite &write);

// The body's "amountCents" as money text; none when absent, null or not a
// whole number of cents.
std::optional<QString> pendingAmount(const PendingWrite &write);
