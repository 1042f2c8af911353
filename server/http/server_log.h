#pragma once

#include <string>
#include <string_view>

// The server's log on standard error, one line per event, safe from every
// worker thread. Lines name the request id so a client's "(ref. …)" leads to
// them. Never give it a password, token, link or request body.
namespace server {

void logLine(std::string_view text);
// "<request id> <METHOD> <path> <status> user=<id> <ms>ms"
void logAccess(std::string_view requestId, std::string_view method, std::string_view path, int status,
               std::string_view user, long long milliseconds);

} // namespace server
