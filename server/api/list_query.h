#pragma once

#include <QString>
#include <optional>
#include <string>

// The paging, search and order parameters every collection accepts. Bad
// values never refuse a read: they take the default.
namespace server {

class Request;

enum class SortDirection { Ascending, Descending };

struct ListQuery
{
    int limit = 50;        // 1..200
    int offset = 0;        // >= 0
    QString search;        // trimmed; "" = no filter
    QString sort;          // as sent; each collection maps it through its whitelist
    bool hasSort = false;
    SortDirection direction = SortDirection::Descending;
};

// From raw parameter values (already decoded, "+" read as a blank).
ListQuery parseListQuery(const std::optional<std::string> &limit, const std::optional<std::string> &offset,
                         const std::optional<std::string> &q, const std::optional<std::string> &sort,
                         const std::optional<std::string> &direction);
ListQuery parseListQuery(const Request &request);

} // namespace server
