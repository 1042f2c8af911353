/*
 * Filters, sorts and pages a vector of records it owns, then answers with the total and one page.
 * The order matters: the total is taken after the filter and before the paging, so it counts all
 * matches. Searching and sorting both read fields through textOf.
 */
#include "server/api/memory_list.h"

#include "server/api/search_text.h"

#include <algorithm>

namespace server {

namespace {

QString textOf(const Json &record, const QString &key)
{
    const std::string name = key.toStdString();
    if (!record.contains(name))
        return {};
    const Json &value = record.at(name);
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return {};
    // Numbers and booleans become their JSON text, so they sort as text and not by value.
    return QString::fromStdString(value.dump());
}

bool matches(const Json &record, const MemoryListSpec &spec, const QString &search)
{
    // The id must match whole, apart from case; part of an id finds nothing unless "id" is also a
    // search key.
    if (textOf(record, u"id"_qs).compare(search, Qt::CaseInsensitive) == 0)
        return true;
    const QString folded = foldForSearch(search);
    return std::any_of(spec.searchKeys.begin(), spec.searchKeys.end(), [&](const QString &key) {
        return foldForSearch(textOf(record, key)).contains(folded);
    });
}

} // namespace

Json listInMemory(std::vector<Json> records, const MemoryListSpec &spec, const ListQuery &query)
{
    if (!query.search.isEmpty()) {
        std::erase_if(records, [&](const Json &record) { return !matches(record, spec, query.search); });
    }
    QString sortKey = spec.defaultSortKey;
    bool ascending = true;
    if (query.hasSort) {
        // A sort parameter not in the list falls back to created_at. The default key serves only
        // when no sort is sent, and then ascending whatever the direction.
        sortKey = u"created_at"_qs;
        for (const auto &[parameter, key] : spec.sortKeys) {
            if (parameter == query.sort)
                sortKey = key;
        }
        ascending = query.direction == SortDirection::Ascending;
    }
    if (!sortKey.isEmpty()) {
        // Stable, so records with equal keys keep their given order in both directions and pages
        // do not overlap between reads of the same data.
        std::stable_sort(records.begin(), records.end(), [&](const Json &a, const Json &b) {
            const int order = textOf(a, sortKey).localeAwareCompare(textOf(b, sortKey));
            return ascending ? order < 0 : order > 0;
        });
    }
    Json answer = Json::object();
    answer["total"] = records.size();
    Json data = Json::array();
    // With 70 records, offset 50 and limit 50 give the last 20; an offset past the end gives an
    // empty page with the total intact.
    for (std::size_t i = std::size_t(query.offset); i < records.size() && data.size() < std::size_t(query.limit); ++i)
        data.push_back(records[i]);
    answer["data"] = std::move(data);
    return answer;
}

} // namespace server
