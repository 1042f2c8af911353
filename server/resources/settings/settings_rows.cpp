/*
 * Reads an organisation's settings as one page of JSON text and stores a checked batch of changes.
 * Values go in as compact JSON and come out without being rebuilt. All statements use the
 * transaction passed in, so the rows and their audit entry stand or fall together.
 */
#include "server/resources/settings/settings_rows.h"

#include "server/api/audit_trail.h"
#include "server/api/caller.h"
#include "server/api/json_text.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

namespace server {

std::string settingsPageText(Transaction &tx, const QString &organizationId, const ListQuery &query)
{
    // PostgreSQL's locale collation would put "assets" before "asset.logo";
    // byte order agrees with SQLite.
    const QString order = tx.isPostgres() ? u"key COLLATE \"C\""_qs : u"key"_qs;
    const std::vector<SqlRow> rows
        = tx.all(u"SELECT key, value_json FROM organization_settings WHERE organization_id = ? ORDER BY "_qs + order
                     + u" LIMIT ? OFFSET ?"_qs,
                 {organizationId, query.limit, query.offset});
    // Counts all of the organisation's rows, whatever the page, so a client can tell whether more
    // follow.
    const std::optional<SqlRow> count
        = tx.one(u"SELECT COUNT(*) FROM organization_settings WHERE organization_id = ?"_qs, {organizationId});

    std::string text = "{\"data\":[";
    bool first = true;
    for (const SqlRow &row : rows) {
        if (!first)
            text += ',';
        first = false;
        text += "{\"key\":";
        appendJsonString(text, row.utf8(0));
        // Stored by storeSettings as compact JSON: written as it is. A row
        // damaged outside the server reads as null rather than breaking the
        // whole answer.
        text += ",\"value\":";
        const std::string value = row.utf8(1);
        // The text is joined by hand, so one malformed value would spoil the answer for every
        // other setting.
        text += Json::accept(value) ? value : std::string("null");
        text += '}';
    }
    text += "],\"total\":";
    appendJsonInteger(text, count ? count->whole(0) : 0);
    text += '}';
    return text;
}

qint64 storeSettings(Transaction &tx, const Caller &caller, const SettingsBatch &batch)
{
    // Taken once, so all rows of a batch carry the same time.
    const QString now = utcNowText();
    // Runs in the order sent: a later row for the same key overwrites or deletes what an earlier
    // one stored.
    for (const SettingWrite &write : batch.writes) {
        if (!write.value) {
            tx.exec(u"DELETE FROM organization_settings WHERE organization_id = ? AND key = ?"_qs,
                    {caller.organizationId(), write.key});
            continue;
        }
        tx.exec(u"INSERT INTO organization_settings (organization_id, key, value_json, updated_by, updated_at) "
                "VALUES (?, ?, ?, ?, ?) ON CONFLICT (organization_id, key) DO UPDATE SET "
                "value_json = excluded.value_json, updated_by = excluded.updated_by, updated_at = excluded.updated_at"_qs,
                {caller.organizationId(), write.key, QString::fromStdString(write.value->dump()), caller.userId(), now});
    }
    // Keys and the reason only: values (images above all) stay out of the trail.
    Json details = Json::object();
    Json keys = Json::array();
    for (const QString &key : writtenKeys(batch))
        keys.push_back(key.toStdString());
    details["keys"] = std::move(keys);
    details["reason"] = batch.reason.toStdString();
    // Counts writes, not distinct keys: rows for a, b and a return 3, while the audit text below
    // says 2.
    const qint64 written = qint64(batch.writes.size());
    writeAudit(tx, caller, u"organization-settings.batch-update"_qs, caller.organizationId(), QString(),
               std::move(details),
               u"Actualização de definições: "_qs + QString::number(writtenKeys(batch).size()) + u" chave(s)."_qs);
    return written;
}

} // namespace server
