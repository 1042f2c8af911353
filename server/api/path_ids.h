#pragma once

#include <QString>
#include <string_view>

namespace server {

class Request;

// The "{name}" capture of the path as a record id: a UUID, lower-cased.
// Anything else names no record: 404, before any query runs.
QString pathId(const Request &request, std::string_view name = "id");

} // namespace server
