/*
 * Decides the id a request carries: a received value is kept, letter case included, if it has the
 * UUID shape, and a missing or malformed one is replaced by a fresh UUID.
 */
#include "server/http/request_id.h"

#include <QUuid>
#include <cctype>

namespace server {

bool isUuidText(std::string_view text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Only the shape is tested, not the version digit.
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

std::string newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

std::string requestIdFor(const std::optional<std::string> &received)
{
    if (received && isUuidText(*received))
        return *received;
    return newUuid();
}

} // namespace server
