#pragma once

#include <nlohmann/json.hpp>

// The one JSON value type of the system: keeps key order, tells integers from
// reals, dumps with a two-space indent where a file is written.
using Json = nlohmann::ordered_json;
