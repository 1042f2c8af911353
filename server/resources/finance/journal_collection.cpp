/*
 * Lists journal entries together with their lines. The page of entries comes from the common list
 * code, then a single query fetches the lines of all entries on it, and these are grouped by entry
 * id in memory and attached. The number of line queries therefore does not grow with the page, and
 * its order and total stay as the list code gave them.
 */
#include "server/resources/finance/journal_collection.h"

#include "server/api/collection.h"
#include "server/api/sql_lists.h"
#include "server/storage/transaction.h"

#include <map>

namespace server {

namespace {

const CollectionSpec &journalSpec()
{
    static const RowJson record({
        {"id", u"id"_qs},
        {"code", u"code"_qs},
        {"reference", u"reference"_qs, RowFieldKind::OptionalText},
        {"source", u"source"_qs},
        {"description", u"description"_qs},
        {"created_at", u"created_at"_qs},
        {"updated_at", u"updated_at"_qs},
    });
    static const CollectionSpec spec {
        u"journal_entries"_qs,
        u"id, code, reference, source, description, created_at, updated_at"_qs,
        {u"code"_qs, u"reference"_qs, u"source"_qs},
        {{u"created_at"_qs, u"created_at"_qs}},
        u"created_at DESC, id DESC"_qs,
        QString(),
        [](const SqlRow &row) { return record.toJson(row); },
        nullptr,
    };
    return spec;
}

// Column 0 is the entry id, used only for grouping. The positions follow the SELECT in
// listJournalEntries and must change with it.
Json lineJson(const SqlRow &row)
{
    Json line = Json::object();
    line["account"] = row.utf8(1);
    line["debit"] = row.whole(2);
    line["credit"] = row.whole(3);
    return line;
}

} // namespace

Json listJournalEntries(Transaction &tx, const QString &organizationId, const ListQuery &query)
{
    Json answer = listRecords(tx, journalSpec(), organizationId, query);
    // A reference, so the lines attached below land in the answer that is returned.
    Json &entries = answer["data"];
    // With no entries the query below would contain "IN ()", which standard SQL does not allow.
    if (entries.empty())
        return answer;
    SqlParams ids;
    for (const Json &entry : entries)
        ids.push_back(QString::fromStdString(entry["id"].get<std::string>()));
    std::map<std::string, Json> lines;
    // Lines are appended in the order they arrive, so sorting by position is what keeps each
    // entry's lines in posting order.
    for (const SqlRow &row :
         tx.all(u"SELECT entry_id, account, debit_cents, credit_cents FROM journal_lines WHERE entry_id IN ("_qs
                    + placeholderList(qsizetype(ids.size())) + u") ORDER BY entry_id, position"_qs,
                ids)) {
        Json &list = lines[row.utf8(0)];
        if (list.is_null())
            list = Json::array();
        list.push_back(lineJson(row));
    }
    for (Json &entry : entries) {
        const auto found = lines.find(entry["id"].get<std::string>());
        // An entry without lines gets an empty array, so readers find the key in each entry.
        entry["lines"] = found == lines.end() ? Json::array() : found->second;
    }
    return answer;
}

} // namespace server
