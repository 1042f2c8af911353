#pragma once

#include "features/credit/domain/credit_case.h"

#include <QColor>
#include <QList>
#include <QString>

// The screen's rules that need no widget: its four figures, where the detail
// panel goes, the colours of the status marks and the steps of the process
// line.

struct StageIndicators
{
    int count = 0;
    int attention = 0;
    qint64 amountCents = 0;
    // Share of cases labelled "Concluído", in whole percent.
    int completionPercent = 0;
};

// Over every case of the stage, not only the visible ones: the amounts are
// summed in meticais first and rounded to cents once.
StageIndicators stageIndicators(const QList<CreditCase> &cases);

// The texts of the four tiles, in tile order: "2", "1", "3.500,50 MT", "50%".
QStringList indicatorTexts(const StageIndicators &indicators);

// A case's amount in cents, rounded from its meticais.
qint64 caseAmountCents(const CreditCase &creditCase);

inline constexpr int detailAboveListWidth = 900;
inline constexpr int stageHeaderBreakpoint = 560;

enum class DetailPlacement { hidden, aboveList, belowList };

// The detail panel stands above the list on wide screens and below it on
// narrow ones, and only while a case is selected.
DetailPlacement detailPlacement(int width, bool caseSelected);

// The pill of the generic list: orange for attention, green for "Concluído",
// else the theme's primary colour.
QColor stagePillColor(const QString &label, bool attention, const QColor &primary);

// The badge of the credit status list, first matching rule first.
QColor creditStatusBadgeColor(const QString &label, bool dark, const QColor &primary);

struct ProcessStep
{
    QString label;
    bool done = false;
    bool current = false;
    friend bool operator==(const ProcessStep &, const ProcessStep &) = default;
};

// The five steps "Pedido" … "Desembolso" for a case at `stepIndex`.
QList<ProcessStep> processSteps(int stepIndex);

// The filter values of the credit status list, "Todos" first.
const QStringList &creditStatusFilters();
