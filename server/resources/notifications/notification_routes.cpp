/*
 * Lists a member's notifications and marks them read, archived or restored. Each query and update
 * is bound to the caller's membership id, so another recipient's notification behaves like one
 * that does not exist. A mark is an update followed by a read of the same row, and that read
 * decides between an answer and not found. The migration rebuilds the recipient index in the order
 * the list reads.
 */
#include "server/resources/notifications/notification_routes.h"

#include "server/api/api_routes.h"
#include "server/api/body_reader.h"
#include "server/api/list_query.h"
#include "server/api/path_ids.h"
#include "server/api/row_json.h"
#include "server/http/http_error.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

namespace server {

namespace {

// Shared by the list and the read after a mark. These are the columns notificationShape turns into
// JSON, so the two have to change together.
const QString kColumns = u"id, title, body, category, created_at, read_at, archived_at, route, record_id"_qs;

const RowJson &notificationShape()
{
    using Kind = RowFieldKind;
    static const RowJson shape(std::vector<RowField>{
        {"id", u"id"_qs},
        {"title", u"title"_qs},
        {"body", u"body"_qs},
        {"category", u"category"_qs},
        {"created_at", u"created_at"_qs},
        {"read_at", u"read_at"_qs, Kind::OptionalText},
        {"archived_at", u"archived_at"_qs, Kind::OptionalText},
        {"route", u"route"_qs, Kind::OptionalText},
        {"record_id", u"record_id"_qs, Kind::OptionalText},
    });
    return shape;
}

// Polled every few seconds by every open client: one walk of the
// recipient's index for the page, one count over the same index range.
Answer listNotifications(const Request &request, const Caller &caller, Transaction &tx)
{
    const ListQuery query = parseListQuery(request);
    const QString &recipient = caller.membership().id;
    const std::vector<SqlRow> rows = tx.all(
        u"SELECT "_qs + kColumns
            + u" FROM notifications WHERE recipient_membership_id = ? "
              "ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?"_qs,
        {recipient, query.limit, query.offset});
    // Exact when a first page is not full: 12 rows with limit 50 and offset 0 mean 12 in total,
    // and the count is saved.
    qint64 total = qint64(rows.size()) + query.offset;
    // A full page may have more rows behind it, and an offset past the end would overstate the
    // total: offset 100 over 30 rows finds none and would give 100. Both cases need the count.
    if (query.offset > 0 || qsizetype(rows.size()) == query.limit) {
        const std::optional<SqlRow> count = tx.one(
            u"SELECT COUNT(*) FROM notifications WHERE recipient_membership_id = ?"_qs, {recipient});
        total = count ? count->whole(0) : 0;
    }
    // The rows are written straight into the text without building a Json value first. The total
    // is a number and needs no escaping.
    std::string text = "{\"data\":";
    notificationShape().appendArray(text, rows);
    text += ",\"total\":" + std::to_string(total) + "}";
    return Answer::jsonText(200, std::move(text));
}

// A new mark needs a case in markStatement and one in markNotification; the parameters of the
// second must match the placeholders of the first in number and order.
enum class Mark { Read, Archive, Restore };

// The statement of a mark: each sets only what is still unset (or, for a
// restore, clears the archive), so repeating it changes nothing.
QString markStatement(Mark mark)
{
    switch (mark) {
    case Mark::Read:
        return u"UPDATE notifications SET read_at = COALESCE(read_at, ?) WHERE id = ? AND recipient_membership_id = ?"_qs;
    case Mark::Archive:
        // Archiving also marks as read: an unread notification gets the same time in both columns,
        // one read earlier keeps its first read time.
        return u"UPDATE notifications SET archived_at = COALESCE(archived_at, ?), read_at = COALESCE(read_at, ?) "
               "WHERE id = ? AND recipient_membership_id = ?"_qs;
    case Mark::Restore:
        // read_at stays, so a notification archived while unread comes back as read.
        return u"UPDATE notifications SET archived_at = NULL WHERE id = ? AND recipient_membership_id = ?"_qs;
    }
    return {};
}

Answer markNotification(const Request &request, const Caller &caller, Transaction &tx, Mark mark)
{
    const QString id = pathId(request);
    BodyReader reader(request.json());   // {} expected; a body that is no object is refused
    reader.check();
    const QString &recipient = caller.membership().id;
    const QString now = utcText(serverNowUtc());
    SqlParams params;
    switch (mark) {
    case Mark::Read: params = {now, id, recipient}; break;
    case Mark::Archive: params = {now, now, id, recipient}; break;
    case Mark::Restore: params = {id, recipient}; break;
    }
    // The number of changed rows is not looked at: an id that matches nothing changes nothing, and
    // the read below then finds no row.
    tx.exec(markStatement(mark), params);
    // Reading back gives the stored times, not the ones just sent: a notification read at 10:00
    // and marked again at 10:05 answers 10:00.
    const std::optional<SqlRow> row = tx.one(
        u"SELECT "_qs + kColumns + u" FROM notifications WHERE id = ? AND recipient_membership_id = ?"_qs,
        {id, recipient});
    if (!row)
        throw NotFound("A notificação não existe.");
    return Answer::ok(notificationShape().toJson(*row));
}

// SQLite walks an index backwards as readily as forwards; both databases
// then read a page in (created_at DESC, id DESC) without sorting.
const char *const kRecipientIndex = R"SQL(
DROP INDEX notifications_by_recipient;
CREATE INDEX notifications_by_recipient ON notifications (recipient_membership_id, created_at DESC, id DESC);
)SQL";

} // namespace

void registerNotificationRoutes(ApiRoutes &routes)
{
    routes.get("/notifications", listNotifications);
    for (const auto &[path, mark] : {std::pair{"/notifications/{id}/read", Mark::Read},
                                     std::pair{"/notifications/{id}/archive", Mark::Archive},
                                     std::pair{"/notifications/{id}/restore", Mark::Restore}}) {
        // The mark is captured by value because the loop's pairs are gone when a request arrives.
        routes.add(Method::Patch, path, [mark](const Request &request, const Caller &caller, Transaction &tx) {
            return markNotification(request, caller, tx, mark);
        });
    }
}

// The script drops the index without IF EXISTS, so it must run after the migration that first
// creates it.
std::vector<Migration> notificationMigrations()
{
    return {{60, u"notifications in the list's order"_qs, QString::fromUtf8(kRecipientIndex)}};
}

} // namespace server
