#include "features/settings/domain/sample_message.h"

#include "features/settings/domain/institution_names.h"

QString sampleClientName()
{
    return QStringLiteral("Amélia Cossa");
}

QString renderSampleMessage(const QString &text, const Json &settings)
{
    QString rendered = text;
    // In this order, so that a sample value is never taken for a variable.
    rendered.replace(QStringLiteral("{cliente}"), sampleClientName());
    rendered.replace(QStringLiteral("{referencia}"), QStringLiteral("CRE-2026-000304"));
    rendered.replace(QStringLiteral("{valor}"), QStringLiteral("4.650,00"));
    rendered.replace(QStringLiteral("{instituicao}"), institutionDocumentName(settings));
    return rendered;
}
