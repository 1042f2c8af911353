/*
 * Maps a request's stage code to its Portuguese label and to the stage that follows a favourable
 * decision. Both are plain lookups without side effects.
 */
#include "features/workspace/presentation/actions/request_stages.h"

#include <QHash>

std::optional<QString> requestStageLabel(const QString &stage)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("documentation"), QStringLiteral("Documentação")},
        {QStringLiteral("analysis"), QStringLiteral("Análise")},
        {QStringLiteral("committee"), QStringLiteral("Comité")},
        {QStringLiteral("approved"), QStringLiteral("Aprovado")},
        {QStringLiteral("rejected"), QStringLiteral("Recusado")},
        {QStringLiteral("disbursed"), QStringLiteral("Desembolsado")},
    };
    // Looked up through an iterator so that an unknown stage gives nullopt; value() would give an
    // empty label instead.
    const auto found = labels.constFind(stage);
    if (found == labels.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QString> nextRequestStage(const QString &stage)
{
    if (stage == QStringLiteral("documentation"))
        return QStringLiteral("analysis");
    if (stage == QStringLiteral("analysis"))
        return QStringLiteral("committee");
    if (stage == QStringLiteral("committee"))
        return QStringLiteral("approved");
    // "approved", "rejected", "disbursed" and unknown codes end here, and decisionFields() then
    // offers no form.
    return std::nullopt;
}
