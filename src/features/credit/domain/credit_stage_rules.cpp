/*
 * Answers questions about a credit case from its status text alone: which stage page lists it, how
 * it is labelled, where it stands on the timeline and whether it needs attention. Label and
 * position come from one shared table, while page membership and attention compare texts directly,
 * so a new status may have to be handled in both places. Matching is exact and case-sensitive.
 */
#include "features/credit/domain/credit_stage_rules.h"

#include <QStringList>

namespace {

struct StatusRow
{
    const char *status;
    const char *label;
    int step;
};

// UTF-8 labels, read with fromUtf8.
constexpr StatusRow kStatusRows[] = {
    {"documentation", "Documentação", 0}, {"analysis", "Em análise", 1}, {"committee", "Em comité", 2},
    {"approved", "Aprovado", 4},          {"rejected", "Recusado", 0},   {"disbursed", "Concluído", 4},
    {"active", "Vigente", 4},             {"paid", "Liquidado", 4},      {"overdue", "Malparado", 0},
    {"settled", "Encerrado", 4},          {"written_off", "Abatido", 4},
};

// Linear search; the result points into the static table, so callers must not free it, and null
// means an unknown status.
const StatusRow *rowOf(const QString &status)
{
    for (const StatusRow &row : kStatusRows)
        if (status == QLatin1String(row.status))
            return &row;
    return nullptr;
}

} // namespace

bool isEligibleForStage(const QString &stage, const QString &status)
{
    if (stage == QLatin1String("financing"))
        return status == QLatin1String("documentation");
    if (stage == QLatin1String("financial-analysis"))
        return status == QLatin1String("analysis");
    if (stage == QLatin1String("credit-approval"))
        return status == QLatin1String("committee");
    if (stage == QLatin1String("credit-authorization") || stage == QLatin1String("credit-disbursement"))
        return status == QLatin1String("approved");
    // Names what to leave out, so an unknown or empty status is listed here too.
    if (stage == QLatin1String("credit-status"))
        return status != QLatin1String("cancelled") && status != QLatin1String("archived");
    if (stage == QLatin1String("credit-restructuring"))
        return status == QLatin1String("active") || status == QLatin1String("overdue");
    return true;
}

QString creditStatusLabel(const QString &status)
{
    if (status.isEmpty())
        return QStringLiteral("Pendente");
    const StatusRow *row = rowOf(status);
    return row ? QString::fromUtf8(row->label) : status;
}

int creditStep(const QString &status)
{
    const StatusRow *row = rowOf(status);
    // An unknown status shares step 0 with documentation, rejected and overdue.
    return row ? row->step : 0;
}

bool needsAttention(const QString &status)
{
    return status == QLatin1String("rejected") || status == QLatin1String("overdue");
}
