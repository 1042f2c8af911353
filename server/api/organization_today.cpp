/*
 * Finds the current calendar day of an organisation from its time zone setting. organizationToday
 * takes the zone name from organizationTimeZone, which answers with a fixed default rather than an
 * error when the setting is absent or unusable.
 */
#include "server/api/organization_today.h"

#include "core/domain/json.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

#include <QDateTime>
#include <QTimeZone>

namespace server {

QString organizationTimeZone(Transaction &tx, const QString &organizationId)
{
    const QString fallback = u"Africa/Maputo"_qs;
    const std::optional<SqlRow> row = tx.one(
        u"SELECT value_json FROM organization_settings WHERE organization_id = ? AND key = 'timezone'"_qs,
        {organizationId});
    if (!row)
        return fallback;
    // Malformed JSON does not throw; it gives a value that fails the string test below, as a
    // number would.
    const Json value = Json::parse(row->text(u"value_json"_qs).toStdString(), nullptr, false);
    if (!value.is_string())
        return fallback;
    const QString zone = QString::fromStdString(value.get<std::string>());
    // The closed list keeps unknown names from reaching QTimeZone, where they would make an
    // invalid zone.
    if (zone == u"Africa/Maputo" || zone == u"Africa/Johannesburg" || zone == u"UTC")
        return zone;
    return fallback;
}

QDate organizationToday(Transaction &tx, const QString &organizationId)
{
    const QTimeZone zone(organizationTimeZone(tx, organizationId).toUtf8());
    // Converted before the date is taken: at 22:30 UTC it is already 00:30 of the next day in
    // Maputo.
    return serverNowUtc().toTimeZone(zone).date();
}

} // namespace server
