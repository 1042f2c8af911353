/*
 * Writes the settings as CSV text, going once through the top-level entries. Each kept entry
 * passes through the label lookup or the value conversion and then through the quoting, so commas
 * and line breaks inside a cell do no harm to the columns.
 */
#include "features/settings/presentation/transfer/settings_csv.h"

#include "features/settings/domain/setting_key_label.h"

#include <QStringList>

namespace {

// The cell Casa "Sol" becomes "Casa ""Sol""".
QString escape(const QString &cell)
{
    QString quoted = cell;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString settingsCsvValue(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // A null is written as the word null.
    return QString::fromStdString(value.dump());
}

QString settingsCsvText(const Json &settings)
{
    QStringList lines{QStringLiteral("Campo,Valor")};
    for (const auto &entry : settings.items()) {
        if (entry.value().is_array() || entry.value().is_object())
            continue;
        const QString key = QString::fromStdString(entry.key());
        lines << escape(settingKeyLabel(key)) + u',' + escape(settingsCsvValue(entry.value()));
    }
    return lines.join(QStringLiteral("\r\n"));
}
