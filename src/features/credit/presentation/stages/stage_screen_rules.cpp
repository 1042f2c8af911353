/*
 * Works out what the stage screen shows from plain values: the tiles' figures, the detail panel's
 * place, the colours of the marks and the process line. Nothing is kept between calls except two
 * constant label lists. Amounts come in as doubles in meticais and leave as whole cents, and the
 * colour rules run from top to bottom with the first match winning.
 */
#include "features/credit/presentation/stages/stage_screen_rules.h"

#include "core/domain/money.h"

#include <cmath>

StageIndicators stageIndicators(const QList<CreditCase> &cases)
{
    StageIndicators indicators;
    indicators.count = int(cases.size());
    double amount = 0;
    int completed = 0;
    for (const CreditCase &creditCase : cases) {
        if (creditCase.attention)
            ++indicators.attention;
        if (creditCase.statusLabel == u"Concluído")
            ++completed;
        amount += creditCase.amount;
    }
    // Rounding once matters for fractions of a cent: 10.004 twice gives 20.008 and so 2001 cents,
    // where rounding each case first would give 2000.
    indicators.amountCents = std::llround(amount * 100);
    // Skipped for an empty list, which would divide by zero; the percentage then stays 0. Two
    // completed cases of three give 66.67, hence 67.
    if (!cases.isEmpty())
        indicators.completionPercent = int(std::lround(completed * 100.0 / double(cases.size())));
    return indicators;
}

QStringList indicatorTexts(const StageIndicators &indicators)
{
    return {QString::number(indicators.count), QString::number(indicators.attention),
            Money(indicators.amountCents).toString(), QString::number(indicators.completionPercent) + u'%'};
}

qint64 caseAmountCents(const CreditCase &creditCase)
{
    return std::llround(creditCase.amount * 100);
}

DetailPlacement detailPlacement(int width, bool caseSelected)
{
    if (!caseSelected)
        return DetailPlacement::hidden;
    return width >= detailAboveListWidth ? DetailPlacement::aboveList : DetailPlacement::belowList;
}

QColor stagePillColor(const QString &label, bool attention, const QColor &primary)
{
    if (attention)
        return QColor(0xFF9500);
    if (label == u"Concluído")
        return QColor(0x34C759);
    return primary;
}

QColor creditStatusBadgeColor(const QString &label, bool dark, const QColor &primary)
{
    if (label == u"Vigente")
        return QColor(0x34C759);
    if (label == u"Concluído" || label == u"Liquidado")
        return QColor(0x5E5CE6);
    if (label == u"Encerrado")
        return dark ? QColor(0x98989D) : QColor(0x6E6E73);
    if (label == u"Recusado" || label == u"Abatido")
        return QColor(0xFF3B30);
    // The labels above must match exactly; from here on a part of the text in upper or lower case
    // is enough, so "Malparado" turns orange through "mal".
    const QString lower = label.toLower();
    if (lower.contains(u"risco") || lower.contains(u"mal") || lower.contains(u"atraso"))
        return QColor(0xFF9500);
    return primary;
}

QList<ProcessStep> processSteps(int stepIndex)
{
    static const QStringList labels{QStringLiteral("Pedido"), QStringLiteral("Análise"), QStringLiteral("Aprovação"),
                                    QStringLiteral("Autorização"), QStringLiteral("Desembolso")};
    QList<ProcessStep> steps;
    // For `stepIndex` 2 the first three steps are done and "Aprovação" is also the current one. A
    // negative index marks none; 5 or more marks all as done and none as current.
    for (int index = 0; index < labels.size(); ++index)
        steps.append({labels.at(index), index <= stepIndex, index == stepIndex});
    return steps;
}

const QStringList &creditStatusFilters()
{
    static const QStringList filters{QStringLiteral("Todos"),     QStringLiteral("Vigente"),
                                     QStringLiteral("Liquidado"), QStringLiteral("Malparado"),
                                     QStringLiteral("Encerrado"), QStringLiteral("Abatido")};
    return filters;
}
