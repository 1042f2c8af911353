#pragma once

#include <optional>
#include <string>
#include <string_view>

// Request ids: every answer carries "x-request-id", the received value when
// it is a UUID (so the client's reference matches our log), else ours.
namespace server {

// 8-4-4-4-12 hexadecimal digits, either case.
bool isUuidText(std::string_view text);
// A new random (version 4) UUID, lower case.
std::string newUuid();
std::string requestIdFor(const std::optional<std::string> &received);

} // namespace server
