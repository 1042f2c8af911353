/*
 * Answers a search within one scope by choosing the record finder that fits it. The scope is
 * checked first, then the text and limit are read into one term, and a finder runs only if the
 * caller holds the matching route. A caller without it gets an empty list, not an error.
 */
#include "server/resources/search/search_routes.h"

#include "server/api/api_routes.h"
#include "server/api/list_query.h"
#include "server/http/http_error.h"
#include "server/resources/search/record_search.h"
#include "server/storage/text_fold.h"

#include <algorithm>
#include <charconv>

namespace server {

namespace {

// The dialog asks for 12; a search is never a way to read a whole table.
constexpr int kDefaultResults = 12;
constexpr int kMostResults = 50;

// Unreadable: the dialog's own size; otherwise within 1..kMostResults.
int resultLimit(const std::optional<std::string> &text)
{
    // "0" gives 1, "200" gives 50, and a missing limit gives 12.
    long long value = 0;
    if (!text || text->empty())
        return kDefaultResults;
    const char *end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error == std::errc::result_out_of_range)
        return kMostResults;
    // Trailing characters make the whole text unreadable: "20abc" gives 12, not 20.
    if (error != std::errc() || stop != end)
        return kDefaultResults;
    return int(std::clamp<long long>(value, 1, kMostResults));
}

std::vector<Json> clientsOf(Transaction &tx, const Caller &caller, const SearchTerm &term)
{
    std::vector<Json> found;
    if (caller.holds(u"clients"_qs))
        found = findIndividualClients(tx, caller.organizationId(), term);
    if (caller.holds(u"businesses"_qs)) {
        for (Json &business : findBusinesses(tx, caller.organizationId(), term))
            found.push_back(std::move(business));
        // People and businesses in one alphabetical list.
        std::stable_sort(found.begin(), found.end(), [](const Json &a, const Json &b) {
            // Folded as the finders' own sort keys are. The sort is stable, so a person stays
            // ahead of a business with the same title.
            return foldForSearch(QString::fromStdString(a["title"].get<std::string>()))
                < foldForSearch(QString::fromStdString(b["title"].get<std::string>()));
        });
    }
    // Each finder applies the limit by itself, so a limit of 12 can bring 24 records. The cut must
    // follow the sort, or businesses would be dropped merely for being added last.
    if (found.size() > std::size_t(term.limit))
        found.resize(std::size_t(term.limit));
    return found;
}

Answer search(const Request &request, const Caller &caller, Transaction &tx)
{
    const std::optional<std::string> scope = request.query("scope");
    if (!scope || (*scope != "clients" && *scope != "requests" && *scope != "contracts"))
        throw BadRequest("Âmbito de pesquisa desconhecido.");
    const SearchTerm term{parseListQuery(request).search, resultLimit(request.query("limit"))};

    std::vector<Json> found;
    // An empty text would make a "contains" pattern that matches every record.
    if (!term.text.isEmpty()) {
        if (*scope == "clients")
            found = clientsOf(tx, caller, term);
        else if (*scope == "requests" && caller.holds(u"requests"_qs))
            found = findRequests(tx, caller.organizationId(), term);
        else if (*scope == "contracts" && caller.holds(u"contracts"_qs))
            found = findContracts(tx, caller.organizationId(), term);
    }
    Json answer = Json::object();
    answer["data"] = Json(std::move(found));
    // Counts the records returned, after the limit, not all that match.
    answer["total"] = answer["data"].size();
    return Answer::ok(answer);
}

} // namespace

void registerSearchRoutes(ApiRoutes &routes)
{
    routes.get("/search", search);
}

} // namespace server
