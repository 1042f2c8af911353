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
    // One statement: on PostgreSQL the counter's row stays locked until
    // COMMIT, so callers take it as late in their transaction as they can.
    const std::optional<SqlRow> row = tx.one(
        u"INSERT INTO code_counters (organization_id, prefix, year, value) VALUES (?, ?, ?, 1) "
        "ON CONFLICT (organization_id, prefix, year) DO UPDATE SET value = code_counters.value + 1 "
        "RETURNING value"_qs,
        {organizationId, prefix, today.year()});
    return formatRecordCode(prefix, today.year(), row ? row->whole(0) : 1);
}

QString assignRecordCode(Transaction &tx, const QString &table, const QString &id, const QString &organizationId,
                         const QString &prefix, QDate today)
{
    if (!tx.isPostgres()) {
        const QString code = nextRecordCode(tx, organizationId, prefix, today);
        tx.exec(u"UPDATE "_qs + table + u" SET code = ? WHERE id = ? AND organization_id = ?"_qs,
                {code, id, organizationId});
        return code;
    }
    // Counter and record in one round trip: the counter's row lock is held
    // from here to COMMIT.
    const std::optional<SqlRow> row = tx.one(
        u"WITH counter AS (INSERT INTO code_counters (organization_id, prefix, year, value) VALUES (?, ?, ?, 1) "
        "ON CONFLICT (organization_id, prefix, year) DO UPDATE SET value = code_counters.value + 1 "
        "RETURNING value) "
        "UPDATE "_qs + table + u" SET code = ? || '-' || ? || '-' || "
        "lpad(counter.value::text, greatest(6, length(counter.value::text)), '0') "
        "FROM counter WHERE "_qs + table + u".id = ? AND "_qs + table + u".organization_id = ? "
        "RETURNING counter.value"_qs,
        {organizationId, prefix, today.year(), prefix, QString::number(today.year()), id, organizationId});
    return formatRecordCode(prefix, today.year(), row ? row->whole(0) : 1);
}

QDate institutionToday()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Africa/Maputo")).date();
}

} // namespace server
