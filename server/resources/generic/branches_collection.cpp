/*
 * Serves branches from one JSON setting of the organisation instead of a table. The setting is
 * parsed, turned into flat records of text, then searched, sorted and paged in memory. A setting
 * that is missing or not an array gives the single default branch, whereas an empty array gives an
 * empty list.
 */
#include "server/resources/generic/branches_collection.h"

#include "server/api/api_routes.h"
#include "server/api/memory_list.h"
#include "server/storage/transaction.h"

namespace server {

namespace {

Json defaultBranch()
{
    Json row = Json::object();
    row["code"] = "SED";
    row["name"] = "Sede";
    row["address"] = "Endereço por configurar";
    row["phone"] = "+258 00 000 0000";
    row["manager"] = "Gestor da instituição";
    row["status"] = "Activa";
    return row;
}

// Turns whatever is stored into text: a missing key or null gives "", a string comes without
// quotes, and another value becomes its JSON text, so the number 12 gives "12".
std::string textOf(const Json &row, const char *key)
{
    if (!row.contains(key))
        return {};
    const Json &value = row.at(key);
    if (value.is_string())
        return value.get<std::string>();
    return value.is_null() ? std::string() : value.dump();
}

} // namespace

std::vector<Json> branchRecords(const Json &storedBranches, const QString &updatedAt)
{
    std::vector<Json> rows;
    if (storedBranches.is_array()) {
        // Elements that are not objects have no fields to read and are left out; they do not bring
        // back the default branch, even if no row remains.
        for (const Json &row : storedBranches) {
            if (row.is_object())
                rows.push_back(row);
        }
    } else {
        rows.push_back(defaultBranch());
    }
    std::vector<Json> records;
    for (const Json &row : rows) {
        Json record = Json::object();
        record["id"] = textOf(row, "code");
        for (const char *key : {"code", "name", "address", "phone", "manager", "status"})
            record[key] = textOf(row, key);
        // The setting has one time of change for all its rows, so each branch carries the same
        // one, or null when nothing was stored.
        record["created_at"] = updatedAt.isEmpty() ? Json() : Json(updatedAt.toStdString());
        records.push_back(std::move(record));
    }
    return records;
}

void registerBranchRoutes(ApiRoutes &routes)
{
    routes.get("/branches", [](const Request &request, const Caller &caller, Transaction &tx) {
        const std::optional<SqlRow> stored = tx.one(
            u"SELECT value_json, updated_at FROM organization_settings WHERE organization_id = ? AND key = 'branches'"_qs,
            {caller.organizationId()});
        // With exceptions turned off, text that is not JSON parses to a discarded value. That is
        // no array, so it ends in the default branch as well.
        const Json value = stored ? Json::parse(stored->text(u"value_json"_qs).toStdString(), nullptr, false) : Json();
        // Sorting by created_at uses the code, because the time is equal for all branches and
        // would put them in no order.
        static const MemoryListSpec spec{
            {u"code"_qs, u"name"_qs, u"address"_qs, u"phone"_qs, u"manager"_qs},
            {{u"name"_qs, u"name"_qs}, {u"status"_qs, u"status"_qs}, {u"created_at"_qs, u"code"_qs}},
            QString(),
        };
        return Answer::ok(listInMemory(branchRecords(value, stored ? stored->text(u"updated_at"_qs) : QString()), spec,
                                       parseListQuery(request)));
    });
}

} // namespace server
