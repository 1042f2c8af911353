/*
 * Reads an organisation's document prefix from its stored settings and falls back to the caller's
 * default when the setting is absent or unusable.
 */
#include "server/api/sequence_prefix.h"

#include "core/domain/json.h"
#include "server/storage/transaction.h"

#include <QRegularExpression>

namespace server {

QString sequencePrefix(Transaction &tx, const QString &organizationId, const QString &document,
                       const QString &fallback)
{
    const std::optional<SqlRow> row = tx.one(
        u"SELECT value_json FROM organization_settings WHERE organization_id = ? AND key = 'sequences'"_qs,
        {organizationId});
    if (!row)
        return fallback;
    // Parsing without exceptions: malformed text gives a discarded value, which is no array and so
    // ends at the fallback.
    const Json rows = Json::parse(row->text(u"value_json"_qs).toStdString(), nullptr, false);
    if (!rows.is_array())
        return fallback;
    static const QRegularExpression pattern(u"^[A-Za-z0-9]{1,12}$"_qs);
    const std::string wanted = document.toStdString();
    for (const Json &entry : rows) {
        // The first row for the document decides; a later duplicate is not consulted even when
        // this one's prefix is refused.
        if (!entry.is_object() || entry.value("document", Json()) != Json(wanted))
            continue;
        const Json &prefix = entry.value("prefix", Json());
        if (!prefix.is_string())
            return fallback;
        const QString text = QString::fromStdString(prefix.get<std::string>()).trimmed();
        return pattern.match(text).hasMatch() ? text : fallback;
    }
    return fallback;
}

} // namespace server
