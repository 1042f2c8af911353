/*
 * Reads the list parameters into a ListQuery whose initial values stand for whatever is absent or
 * unreadable. The Request overload only fetches the raw texts and hands them to the other one,
 * where all the rules are.
 */
#include "server/api/list_query.h"

#include "server/http/request.h"

#include <charconv>

namespace server {

namespace {

// The whole text must be the number: "20x", " 20" and "+20" give nothing, and so does a value too
// large for long long.
std::optional<long long> wholeNumber(const std::optional<std::string> &text)
{
    if (!text || text->empty())
        return std::nullopt;
    long long value = 0;
    const char *end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

ListQuery parseListQuery(const std::optional<std::string> &limit, const std::optional<std::string> &offset,
                         const std::optional<std::string> &q, const std::optional<std::string> &sort,
                         const std::optional<std::string> &direction)
{
    ListQuery query;
    // Out of range is not unreadable: 0 becomes 1 and 500 becomes 200, while "abc" leaves 50.
    if (const auto value = wholeNumber(limit))
        query.limit = int(std::clamp<long long>(*value, 1, 200));
    // Capped before the narrowing to int, which a larger value could overflow. A negative offset
    // is ignored.
    if (const auto value = wholeNumber(offset); value && *value >= 0)
        query.offset = int(std::min<long long>(*value, 1'000'000'000));
    if (q)
        query.search = QString::fromUtf8(q->data(), qsizetype(q->size())).trimmed();
    if (sort && !sort->empty()) {
        query.sort = QString::fromUtf8(sort->data(), qsizetype(sort->size())).trimmed();
        // A sort made only of blanks counts as not sent.
        query.hasSort = !query.sort.isEmpty();
    }
    if (direction && *direction == "asc")
        query.direction = SortDirection::Ascending;
    return query;
}

ListQuery parseListQuery(const Request &request)
{
    return parseListQuery(request.query("limit"), request.query("offset"), request.query("q"), request.query("sort"),
                          request.query("direction"));
}

} // namespace server
