#include "server/resources/audit/audit_routes.h"

#include "server/api/api_routes.h"
#include "server/api/collection.h"
#include "server/http/http_error.h"

namespace server {

namespace {

Json auditEntryJson(const SqlRow &row)
{
    static const RowJson scalars({
        {"id", u"id"_qs, RowFieldKind::Whole},
        {"action", u"action"_qs},
        {"created_at", u"created_at"_qs},
        {"actor_id", u"actor_id"_qs, RowFieldKind::OptionalText},
        {"actor_name", u"actor_name"_qs, RowFieldKind::OptionalText},
        {"entity_id", u"entity_id"_qs, RowFieldKind::OptionalText},
        {"entity_code", u"entity_code"_qs, RowFieldKind::OptionalText},
        {"description", u"description"_qs, RowFieldKind::OptionalText},
    });
    Json entry = scalars.toJson(row);
    Json details = Json::parse(row.text(u"details"_qs).toStdString(), nullptr, false);
    entry["details"] = details.is_object() ? std::move(details) : Json::object();
    return entry;
}

const CollectionSpec &auditSpec()
{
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
