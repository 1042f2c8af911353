#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// JSON text written straight into a string, for answers built from many rows
// where an intermediate Json tree costs more than the rows themselves. The
// bytes are those of Json::dump(-1, ' ', false, replace): UTF-8 kept as is,
// the two-letter escapes for \b \t \n \f \r " and \, \u00xx for the other
// control characters.
namespace server {

// True when `text` is well-formed UTF-8 (no overlongs, no surrogates, at
// most U+10FFFF).
bool isValidUtf8(std::string_view text);

// `text` as a quoted JSON string. Text that is not valid UTF-8 is written
// the way Json::dump replaces it.
void appendJsonString(std::string &out, std::string_view text);

// The same for text already known to be valid UTF-8.
void appendValidJsonString(std::string &out, std::string_view text);

void appendJsonInteger(std::string &out, std::int64_t value);

} // namespace server
