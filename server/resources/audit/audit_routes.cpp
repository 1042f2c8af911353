/*
 * Answers the audit log as a list, using the shared collection code. The route checks the caller's
 * right, then listRecords works from a spec that names the table, the columns, the order and the
 * function that turns a row into JSON. A column that function reads must also be in the spec's
 * column list.
 */
#include "server/resources/audit/audit_routes.h"

#include "server/api/api_routes.h"
#include "server/api/collection.h"
#include "server/http/http_error.h"

namespace server {

namespace {

// Keeps a null column apart from an empty text: the first is answered as null, the second as "".
Json textOrNull(const SqlRow &row, const QString &column)
{
    if (row.isNull(column))
        return Json();
    return Json(row.text(column).toStdString());
}

Json auditEntryJson(const SqlRow &row)
{
    Json entry = Json::object();
    entry["id"] = row.whole(u"id"_qs);
    entry["action"] = row.text(u"action"_qs).toStdString();
    entry["created_at"] = row.text(u"created_at"_qs).toStdString();
    entry["actor_id"] = textOrNull(row, u"actor_id"_qs);
    entry["actor_name"] = textOrNull(row, u"actor_name"_qs);
    entry["entity_id"] = textOrNull(row, u"entity_id"_qs);
    entry["entity_code"] = textOrNull(row, u"entity_code"_qs);
    // Parsing does not throw, and whatever is not an object, unreadable text included, becomes {}.
    // One odd entry therefore cannot fail the whole list.
    Json details = Json::parse(row.text(u"details"_qs).toStdString(), nullptr, false);
    entry["details"] = details.is_object() ? std::move(details) : Json::object();
    entry["description"] = textOrNull(row, u"description"_qs);
    return entry;
}

const CollectionSpec &auditSpec()
{
    // Built on the first call and kept until the program ends, so handing out a reference is
    // sound. In the order, `id DESC` settles entries with the same `created_at`.
    static const CollectionSpec spec = [] {
        CollectionSpec audit{
            u"audit_log"_qs,
            u"id, action, created_at, actor_id, actor_name, entity_id, entity_code, details, description"_qs,
            {u"action"_qs, u"actor_name"_qs, u"entity_code"_qs},
            {{u"created_at"_qs, u"created_at"_qs}},
            u"created_at DESC, id DESC"_qs,
            QString(),
            auditEntryJson,
            nullptr,
        };
        // Entry ids are numbers; q is text on both databases.
        audit.exactSearchColumn = u"CAST(id AS TEXT)"_qs;
        return audit;
    }();
    return spec;
}

} // namespace

void registerAuditRoutes(ApiRoutes &routes)
{
    routes.get("/audit", [](const Request &request, const Caller &caller, Transaction &tx) {
        if (!caller.holds(u"audit"_qs))
            throw Forbidden();
        return Answer::ok(listRecords(tx, auditSpec(), caller.organizationId(), parseListQuery(request)));
    });
}

} // namespace server
