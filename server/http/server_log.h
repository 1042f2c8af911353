#pragma once

#include <exception>
#include <string>
#include <string_view>

// The server's log on standard error, one line per event, safe from every
// worker thread. Lines name the request id so a client's "(ref. …)" leads to
// them. Control characters of every value are escaped ("\x0a"), so no
// value can start a line of its own. Never give it a password, token, link,
// e-mail address or request body, nor the text of an unexpected exception
// (storage errors quote the values they failed on): log failureKind().
namespace server {

void logLine(std::string_view text);
// "<request id> <METHOD> <path> <status> user=<id> <ms>ms"
void logAccess(std::string_view requestId, std::string_view method, std::string_view path, int status,
               std::string_view user, long long milliseconds);
// `text` with "\" doubled and control characters as "\xNN".
std::string escapedForLog(std::string_view text);
// What kind of failure an unexpected exception is, safe to log.
std::string failureKind(const std::exception &error);

} // namespace server
