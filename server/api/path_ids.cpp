/*
 * Turns a captured path segment into a lower-case record id, refusing with 404 text that is no
 * UUID.
 */
#include "server/api/path_ids.h"

#include "server/http/http_error.h"
#include "server/http/request.h"
#include "server/http/request_id.h"

namespace server {

QString pathId(const Request &request, std::string_view name)
{
    const std::string &text = request.capture(name);
    if (!isUuidText(text))
        throw NotFound();
    return QString::fromStdString(text).toLower();
}

} // namespace server
