/*
 * Chooses a table's columns from the rows themselves, as the records carry no separate schema
 * here. recordColumns collects the distinct keys that isHidden lets through, then orders them with
 * preferredColumns and trims the list. columnHeading turns a chosen key into the text shown above
 * it.
 */
#include "features/workspace/presentation/records/record_columns.h"

#include "features/workspace/presentation/records/field_labels.h"

#include <QLocale>

namespace {

bool isHidden(const QString &key)
{
    static const QStringList hidden{QStringLiteral("id"), QStringLiteral("organization_id"),
                                    QStringLiteral("organizationId"), QStringLiteral("version"),
                                    QStringLiteral("updated_at")};
    // The suffix catches other references such as "client_id"; the camel-case "organizationId" has
    // no such suffix and so needs its place in the list.
    return hidden.contains(key) || key.endsWith(QStringLiteral("_id"));
}

} // namespace

const QStringList &preferredColumns()
{
    static const QStringList keys{QStringLiteral("name"),       QStringLiteral("client_name"),
                                  QStringLiteral("legal_name"), QStringLiteral("trading_name"),
                                  QStringLiteral("document"),   QStringLiteral("stage"),
                                  QStringLiteral("status"),     QStringLiteral("amount_cents"),
                                  QStringLiteral("balance_cents"), QStringLiteral("role"),
                                  QStringLiteral("created_at")};
    return keys;
}

QStringList recordColumns(const std::vector<Json> &rows)
{
    QStringList keys;
    // Keys come from every row, since a field may be missing in the first record and present in a
    // later one.
    for (const Json &row : rows) {
        if (!row.is_object())
            continue;
        for (const auto &[name, value] : row.items()) {
            const QString key = QString::fromStdString(name);
            if (!isHidden(key) && !keys.contains(key))
                keys << key;
        }
    }
    QStringList columns;
    for (const QString &key : preferredColumns()) {
        if (keys.contains(key))
            columns << key;
    }
    int others = 0;
    for (const QString &key : keys) {
        if (others == 2)
            break;
        if (!preferredColumns().contains(key)) {
            columns << key;
            ++others;
        }
    }
    // With name, status, amount_cents and created_at present plus two other keys, six are gathered
    // and the second other key is cut. Five or more preferred keys leave no room for others.
    return columns.mid(0, 5);
}

QString columnHeading(const QString &key)
{
    // Portuguese capitals, whatever the system's locale ("ç" -> "Ç").
    return QLocale(QLocale::Portuguese, QLocale::Mozambique).toUpper(fieldLabel(key));
}
