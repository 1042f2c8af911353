/*
 * Translates role codes into Portuguese labels by scanning one ordered table, built on the first
 * call and shared by reference afterwards.
 */
#include "features/workspace/domain/role_labels.h"

const QList<QPair<QString, QString>> &roleLabels()
{
    static const QList<QPair<QString, QString>> labels{
        {QStringLiteral("operator"), QStringLiteral("Operador")},
        {QStringLiteral("analyst"), QStringLiteral("Avalista")},
        {QStringLiteral("guarantor"), QStringLiteral("Fiador")},
        {QStringLiteral("manager"), QStringLiteral("Gestor")},
    };
    return labels;
}

QString roleLabel(const QString &code)
{
    for (const auto &[key, label] : roleLabels()) {
        // The match is exact and case-sensitive, so "Manager" finds nothing and gets the empty
        // text.
        if (key == code)
            return label;
    }
    return {};
}
