#include "server/api/record_codes.h"

#include "server/api/audit_trail.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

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

namespace {

// The record is found by its id alone: the organisation is checked in a
// form no index serves. A statement's plan is made once per connection,
// often while the table is still nearly empty, and an indexable
// "organization_id = ?" could then choose the (organization_id, code) index
// and read every record of the organisation on each write, with the
// counter's row locked.
QString byIdOfOrganization(const QString &table)
{
    return table + u".id = ? AND "_qs + table + u".organization_id IS NOT DISTINCT FROM ?"_qs;
}

// Counter and record in one statement on PostgreSQL, up to its final
// SELECT: "counter" answers the counter's value, "coded" the record's code
// and that value; `tail` adds more of our own that reads the code from
// "coded" (with its parameters).
QString codedWith(const QString &table, const QString &tail)
{
    return u"WITH counter AS (INSERT INTO code_counters (organization_id, prefix, year, value) VALUES (?, ?, ?, 1) "
           "ON CONFLICT (organization_id, prefix, year) DO UPDATE SET value = code_counters.value + 1 "
           "RETURNING value), "
           "coded AS (UPDATE "_qs
        + table + u" SET code = ? || '-' || ? || '-' || "
                  "lpad(counter.value::text, greatest(6, length(counter.value::text)), '0') "
                  "FROM counter WHERE "_qs
        + byIdOfOrganization(table) + u" RETURNING "_qs + table
        + u".code, counter.value)"_qs + tail;
}

QString codedStatement(const QString &table, const QString &tail)
{
    return codedWith(table, tail) + u" SELECT value FROM coded"_qs;
}

QString auditedTail()
{
    return u", audited AS ("_qs + auditInsertSql(u"(SELECT code FROM coded)"_qs) + u")"_qs;
}

SqlParams codedParams(const QString &id, const QString &organizationId, const QString &prefix, QDate today)
{
    return {organizationId, prefix, today.year(), prefix, QString::number(today.year()), id, organizationId};
}

} // namespace

QString assignRecordCode(Transaction &tx, const QString &table, const QString &id, const QString &organizationId,
                         const QString &prefix, QDate today)
{
    if (!tx.isPostgres()) {
        const QString code = nextRecordCode(tx, organizationId, prefix, today);
        tx.exec(u"UPDATE "_qs + table + u" SET code = ? WHERE id = ? AND organization_id = ?"_qs,
                {code, id, organizationId});
        return code;
    }
    // The counter's row lock is held from here to COMMIT.
    const std::optional<SqlRow> row = tx.one(codedStatement(table, QString()),
                                             codedParams(id, organizationId, prefix, today));
    return formatRecordCode(prefix, today.year(), row ? row->whole(0) : 1);
}

QString assignRecordCodeAudited(Transaction &tx, const QString &table, const QString &id,
                                const QString &organizationId, const QString &prefix, QDate today, AuditEntry audit)
{
    if (!tx.isPostgres()) {
        audit.entityCode = assignRecordCode(tx, table, id, organizationId, prefix, today);
        writeAudit(tx, audit);
        return audit.entityCode;
    }
    SqlParams params = codedParams(id, organizationId, prefix, today);
    for (QVariant &value : auditParams(audit, false))
        params.push_back(std::move(value));
    const std::optional<SqlRow> row = tx.one(codedStatement(table, auditedTail()), params);
    return formatRecordCode(prefix, today.year(), row ? row->whole(0) : 1);
}

QString assignRecordCodeAtCommit(Transaction &tx, const QString &table, const QString &id,
                                 const QString &organizationId, const QString &prefix, QDate today,
                                 std::optional<AuditEntry> audit)
{
    if (!tx.isPostgres()) {
        if (audit)
            return assignRecordCodeAudited(tx, table, id, organizationId, prefix, today, std::move(*audit));
        return assignRecordCode(tx, table, id, organizationId, prefix, today);
    }
    SqlParams params = codedParams(id, organizationId, prefix, today);
    if (audit) {
        for (QVariant &value : auditParams(*audit, false))
            params.push_back(std::move(value));
    }
    const Transaction::LateStatement statement{codedWith(table, audit ? auditedTail() : QString()),
                                               u" SELECT code FROM coded"_qs, u"(SELECT code FROM coded)"_qs};
    return tx.textAtCommit(statement, params,
                           u"SELECT code FROM "_qs + table + u" WHERE "_qs + byIdOfOrganization(table),
                           {id, organizationId});
}

QDate institutionToday()
{
    // Looked up once per thread: building a QTimeZone reads the zone
    // database, and a QTimeZone is not to be shared between threads.
    static thread_local const QTimeZone maputo("Africa/Maputo");
    return serverNowUtc().toTimeZone(maputo).date();
}

} // namespace server
