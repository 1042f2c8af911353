/*
 * Lays an organisation's stored settings over the default ones, key by key.
 */
#include "server/documents/saved_settings.h"

#include "features/settings/domain/default_settings.h"
#include "server/storage/transaction.h"

namespace server {

Json savedInstitutionSettings(Transaction &tx, const QString &organizationId)
{
    Json settings = defaultSettings();
    const std::vector<SqlRow> rows =
        tx.all(u"SELECT key, value_json FROM organization_settings WHERE organization_id = ?"_qs, {organizationId});
    for (const SqlRow &row : rows) {
        // With exceptions off, text that does not parse gives a discarded value, which must not
        // reach the settings. A stored null is valid JSON and does replace the default.
        Json value = Json::parse(row.utf8(1), nullptr, false);
        if (!value.is_discarded())
            settings[row.text(0).toStdString()] = std::move(value);
    }
    return settings;
}

} // namespace server
