/*
 * Writes log records to stderr, one line each. An access record is joined from its fields and
 * passed to the general line writer, which adds a UTC time stamp, escapes the text and prints
 * under a process-wide lock. Failures are named separately by type, so a caller can log them
 * without their message.
 */
#include "server/http/server_log.h"

#include <QDateTime>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <mutex>
#include <typeinfo>

namespace server {

namespace {
std::mutex logMutex;
}

std::string escapedForLog(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            // Doubled so that text already holding the characters \x0a cannot be mistaken for an
            // escaped line feed.
            escaped.append("\\\\");
        } else if (byte < 0x20 || byte == 0x7f) {
            // Byte 0x1b becomes \x1b: the high four bits give 1, the low four give b.
            escaped.append("\\x").push_back(hex[byte >> 4]);
            escaped.push_back(hex[byte & 0x0f]);
        } else {
            escaped.push_back(c);
        }
    }
    return escaped;
}

void logLine(std::string_view text)
{
    const std::string stamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    // Every value in a line may come from outside: one event stays one line.
    const std::string line = escapedForLog(text);
    std::lock_guard lock(logMutex);
    // %.*s would stop at a NUL, but escaping has already turned any into \x00.
    std::fprintf(stderr, "%s %.*s\n", stamp.c_str(), int(line.size()), line.data());
    std::fflush(stderr);
}

void logAccess(std::string_view requestId, std::string_view method, std::string_view path, int status,
               std::string_view user, long long milliseconds)
{
    std::string line;
    line.append(requestId).append(" ").append(method).append(" ").append(path).append(" ");
    line.append(std::to_string(status));
    line.append(" user=").append(user.empty() ? std::string_view("-") : user);
    line.append(" ").append(std::to_string(milliseconds)).append("ms");
    logLine(line);
}

// typeid on a polymorphic reference gives the object's dynamic type, not std::exception.
std::string failureKind(const std::exception &error)
{
    // The type's name only: a failure's text may quote the values it
    // failed on (a statement's parameters, an address).
    const char *mangled = typeid(error).name();
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free.
    const std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                               &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

} // namespace server
