#include "server/api/record_codes.h"

#include "server/storage/transaction.h"

#include <QDateTime>
#include <QTimeZone>

namespace server {

QString formatRecordCode(const QString &prefix, int year, qint64 number)
{
    return prefix + u'-' + QString::number(year) + u'-' + QString::number(number).rightJustified(6, u'0');
}

QString nextRecordCode(Transaction &tx, const QString &organizationId, const QString &prefix, QDate today)
{
    tx.exec(u"INSERT INTO code_counters (organization_id, prefix, year, value) VALUES (?, ?, ?, 1) "
            "ON CONFLICT (organization_id, prefix, year) DO UPDATE SET value = code_counters.value + 1"_qs,
            {organizationId, prefix, today.year()});
    const std::optional<SqlRow> row = tx.one(
        u"SELECT value FROM code_counters WHERE organization_id = ? AND prefix = ? AND year = ?"_qs,
        {organizationId, prefix, today.year()});
    return formatRecordCode(prefix, today.year(), row ? row->whole(u"value"_qs) : 1);
}

QDate institutionToday()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Africa/Maputo")).date();
}

} // namespace server
