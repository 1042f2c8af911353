#include "server/http/server_log.h"

#include <QDateTime>
#include <cstdio>
#include <mutex>

namespace server {

namespace {
std::mutex logMutex;
}

void logLine(std::string_view text)
{
    const std::string stamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    std::lock_guard lock(logMutex);
    std::fprintf(stderr, "%s %.*s\n", stamp.c_str(), int(text.size()), text.data());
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

} // namespace server
