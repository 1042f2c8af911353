/*
 * Turns a settings key into the name shown for it. The schema is asked first and a fixed table of
 * structured keys second; a key found in neither comes back unchanged, so an unknown key still
 * yields a text to show.
 */
#include "features/settings/domain/setting_key_label.h"

#include "features/settings/domain/settings_schema.h"

#include <QHash>

QString settingKeyLabel(const QString &key)
{
    if (const SettingField *field = findSettingField(key))
        return field->label;
    // Built on the first call that gets past the schema, then kept for later calls. An entry here
    // is not reached while the schema has a field with the same key.
    static const QHash<QString, QString> structured = {
        {QStringLiteral("assets"), QStringLiteral("Identidade visual")},
        {QStringLiteral("users"), QStringLiteral("Utilizadores")},
        {QStringLiteral("permissions"), QStringLiteral("Permissões")},
        {QStringLiteral("roles"), QStringLiteral("Perfis")},
        {QStringLiteral("branches"), QStringLiteral("Agências")},
        {QStringLiteral("workflow"), QStringLiteral("Fluxo de aprovação")},
        {QStringLiteral("templates"), QStringLiteral("Templates")},
        {QStringLiteral("sequences"), QStringLiteral("Sequências")},
        {QStringLiteral("messages"), QStringLiteral("Mensagens")},
        {QStringLiteral("accounts"), QStringLiteral("Contas")},
        {QStringLiteral("sessions"), QStringLiteral("Sessões")},
        {QStringLiteral("integrations"), QStringLiteral("Integrações")},
        {QStringLiteral("signers"), QStringLiteral("Signatários")},
    };
    return structured.value(key, key);
}
