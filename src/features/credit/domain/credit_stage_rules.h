#pragma once

#include <QString>

// The credit process's stage pages and what each lists, and how a status
// reads on the five-step timeline ("Pedido", "Análise", "Aprovação",
// "Autorização", "Desembolso").

// Whether the page `stage` (a route key such as "financing" or
// "credit-status") lists a case of `status`; an unknown page lists all.
bool isEligibleForStage(const QString &stage, const QString &status);

// The status's label: "Em análise" for "analysis", "Pendente" when empty, the
// status text itself when unknown.
QString creditStatusLabel(const QString &status);

// The case's timeline position, 0 to 4. An approved request sits at 4: the
// "Autorização" step is never the current one.
int creditStep(const QString &status);

// Cases that need attention: rejected requests and overdue loans.
bool needsAttention(const QString &status);
