/*
 * Fills message previews with fixed sample values, except for the institution's name, which comes
 * from the given settings.
 */
#include "features/settings/domain/settings_message_text.h"

#include "features/settings/domain/institution_names.h"

QString sampleClientName()
{
    return QStringLiteral("Helena Mabunda");
}

QString renderSettingsMessage(const QString &body, const Json &settings)
{
    QString text = body;
    text.replace(QStringLiteral("{cliente}"), sampleClientName());
    text.replace(QStringLiteral("{referencia}"), QStringLiteral("CRE-2026-000304"));
    text.replace(QStringLiteral("{valor}"), QStringLiteral("4.650,00"));
    // Replaced last, so braces inside the institution's own name are not expanded.
    text.replace(QStringLiteral("{instituicao}"), institutionDocumentName(settings));
    return text;
}
