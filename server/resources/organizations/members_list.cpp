/*
 * Serves the list of an organisation's members in two shapes, one for managers and one for
 * everybody else. Both shapes are built on the same table, SQL columns and sort orders, and differ
 * in the JSON fields and the searchable columns. The route picks the shape from the caller's role,
 * while the write handlers use the managers' shape to answer with a single record.
 */
#include "server/resources/organizations/members_list.h"

#include "server/api/api_routes.h"
#include "server/api/collection.h"
#include "server/api/list_query.h"

namespace server {

namespace {

// "active" is computed from status in SQL, so the two cannot disagree in a row. Both views select
// this whole set; the shape decides what is sent.
const QString kMemberColumns = u"id, user_id, name, email, phone, role, (status = 'active') AS active, status, "
                               "invited_at, activated_at, created_at, updated_at"_qs;

std::vector<SortColumn> memberSorts()
{
    return {{u"created_at"_qs, u"created_at"_qs}, {u"name"_qs, u"name"_qs, true}, {u"status"_qs, u"status"_qs}};
}

// The shape is shared by the row converter and by the spec itself, so it lives as long as either
// needs it. The id in the default order settles ties between members created at the same instant.
CollectionSpec memberSpec(std::shared_ptr<const RowJson> shape, QStringList searchColumns)
{
    return CollectionSpec{
        u"memberships"_qs,
        kMemberColumns,
        std::move(searchColumns),
        memberSorts(),
        u"created_at DESC, id DESC"_qs,
        QString(),
        [shape](const SqlRow &row) { return shape->toJson(row); },
        shape,
    };
}

// Built on the first call and kept for the life of the process, so the returned reference can be
// held. The static initialisation is thread-safe.
const CollectionSpec &managersView()
{
    using Kind = RowFieldKind;
    static const CollectionSpec spec = memberSpec(
        std::make_shared<const RowJson>(std::vector<RowField>{
            {"id", u"id"_qs},
            {"user_id", u"user_id"_qs},
            {"name", u"name"_qs},
            {"email", u"email"_qs},
            {"phone", u"phone"_qs, Kind::OptionalText},
            {"role", u"role"_qs},
            {"active", u"active"_qs, Kind::Flag},
            {"status", u"status"_qs},
            {"invited_at", u"invited_at"_qs, Kind::OptionalText},
            {"activated_at", u"activated_at"_qs, Kind::OptionalText},
            {"created_at", u"created_at"_qs},
            {"updated_at", u"updated_at"_qs},
        }),
        {u"name"_qs, u"email"_qs, u"role"_qs});
    return spec;
}

// The query still fetches email and phone; leaving them out of this field list is what withholds
// them. A column added to kMemberColumns therefore stays hidden here until it is listed.
const CollectionSpec &membersView()
{
    using Kind = RowFieldKind;
    static const CollectionSpec spec = memberSpec(
        std::make_shared<const RowJson>(std::vector<RowField>{
            {"id", u"id"_qs},
            {"user_id", u"user_id"_qs},
            {"name", u"name"_qs},
            {"role", u"role"_qs},
            {"active", u"active"_qs, Kind::Flag},
            {"status", u"status"_qs},
        }),
        {u"name"_qs, u"role"_qs});
    return spec;
}

} // namespace

// Does not look at who is asking: the caller must have established that a manager is reading, as
// updateMember does with requireRole.
std::optional<Json> memberRecordForManagers(Transaction &tx, const QString &organizationId, const QString &membershipId)
{
    const std::optional<SqlRow> row = findRecord(tx, managersView(), organizationId, membershipId);
    if (!row)
        return std::nullopt;
    return managersView().toJson(*row);
}

void registerMemberListRoutes(ApiRoutes &routes)
{
    routes.get("/users", [](const Request &request, const Caller &caller, Transaction &tx) {
        const CollectionSpec &spec = caller.role() == Role::Manager ? managersView() : membersView();
        return Answer::jsonText(200, listRecordsText(tx, spec, caller.organizationId(), parseListQuery(request)));
    });
}

} // namespace server
